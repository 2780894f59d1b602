# Precompiled headers: the few Qt, standard-library and GoogleTest headers that nearly every
# file of a set includes. Each set is compiled once, by the first target that asks for it,
# and reused by every later target of the set (REUSE_FROM), so a clean build parses them a
# few times instead of once per file. The sets stay small on purpose: every compile loads
# the whole precompiled file, and loading a large one (gmock, dozens of widget headers)
# costs more system time than the parsing it saves. Our own headers stay out of the sets:
# a change to one of them recompiles only the files that include it.
set(ZAVRO_PCH_core
    <QString> <QStringList> <QList> <QHash> <QVariant> <QDateTime> <functional> <memory> <optional>
    <vector>)
set(ZAVRO_PCH_widgets ${ZAVRO_PCH_core} <QWidget> <QLineEdit> <QLabel> <QComboBox>)
set(ZAVRO_PCH_tests ${ZAVRO_PCH_widgets} <gtest/gtest.h>)

# Gives the target the precompiled headers of `set` (core, widgets or tests).
function(zavro_precompile target set)
  get_property(owner GLOBAL PROPERTY ZAVRO_PCH_OWNER_${set})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ZAVRO_PCH_${set}})
    set_property(GLOBAL PROPERTY ZAVRO_PCH_OWNER_${set} ${target})
  endif()
endfunction()
