# Precompiled headers: the Qt, standard-library and GoogleTest headers that most files
# include. Each set is compiled once, by the first target that asks for it, and reused by
# every later target of the set (REUSE_FROM), so a clean build parses them a few times
# instead of once per file. Our own headers stay out of the sets: a change to one of them
# recompiles only the files that include it.
set(ZAVRO_PCH_core
    <QString> <QStringList> <QList> <QHash> <QVariant> <QVariantList> <QDateTime> <QFile> <QDir>
    <QFileInfo> <QRegularExpression> <QCoreApplication> <functional> <memory> <optional> <vector>)
set(ZAVRO_PCH_widgets
    ${ZAVRO_PCH_core} <QWidget> <QApplication> <QLineEdit> <QLabel> <QComboBox> <QTabWidget>
    <QCheckBox> <QPushButton> <QKeyEvent> <QMdiSubWindow> <QPointer> <QPixmap> <QVBoxLayout> <QTimer>)
set(ZAVRO_PCH_tests ${ZAVRO_PCH_widgets} <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)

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
