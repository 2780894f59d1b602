# Precompiled headers: the few Qt, standard-library and GoogleTest headers that nearly every
# file of a set includes. Off by default: measured on a clean build of the whole tree, every
# compile loading a precompiled file of 150-190 MB cost more system time than the parsing it
# saved (9.8 processor-seconds per object with them, 5.6 without). ZAVRO_PCH=ON turns them
# back on, each set compiled once by the first target that asks for it and reused by every
# later target of the set (REUSE_FROM). Our own headers stay out of the sets: a change to
# one of them recompiles only the files that include it.
option(ZAVRO_PCH "Precompiled Qt, standard-library and GoogleTest headers" OFF)

set(ZAVRO_PCH_core
    <QString> <QStringList> <QList> <QHash> <QVariant> <QDateTime> <functional> <memory> <optional>
    <vector>)
set(ZAVRO_PCH_widgets ${ZAVRO_PCH_core} <QWidget> <QLineEdit> <QLabel> <QComboBox>)
set(ZAVRO_PCH_tests ${ZAVRO_PCH_widgets} <gtest/gtest.h>)
# the tests and test support linked without Qt's widgets (the engines' own)
set(ZAVRO_PCH_enginetests ${ZAVRO_PCH_core} <gtest/gtest.h>)

# Gives the target the precompiled headers of `set` (core, widgets, tests or enginetests).
function(zavro_precompile target set)
  if(NOT ZAVRO_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY ZAVRO_PCH_OWNER_${set})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ZAVRO_PCH_${set}})
    set_property(GLOBAL PROPERTY ZAVRO_PCH_OWNER_${set} ${target})
  endif()
endfunction()
