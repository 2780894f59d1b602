#!/usr/bin/env python3
"""The layer check (scripts/check-layers) on the repository and on a small fixture tree
(tests/fixtures/layers), changed one include or declaration at a time: each fault fails the
check and is named by the file, the line and the include, or by the libraries."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SCRIPT = os.path.join(REPO, "scripts", "check-layers")
FIXTURE = os.path.join(REPO, "tests", "fixtures", "layers")


def run(root, fixture_qt=True):
    """The check on the tree; a fixture tree brings its own stand-in of Qt's headers."""
    args = [sys.executable, SCRIPT, "--root", root]
    if fixture_qt:
        args += ["--qt-include", os.path.join(root, "qt")]
    return subprocess.run(args, capture_output=True, text=True)


def append_line(path, line):
    """Adds the line at the end of the file; its line number."""
    with open(path, encoding="utf-8") as f:
        count = len(f.read().splitlines())
    with open(path, "a", encoding="utf-8") as f:
        f.write(line + "\n")
    return count + 1


def replace_text(path, old, new):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    assert old in text, (path, old)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new))


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="check-layers-")
        self.root = os.path.join(self.tmp, "tree")
        shutil.copytree(FIXTURE, self.root)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_the_repository_keeps_its_layers(self):
        result = run(REPO, fixture_qt=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_the_fixture_keeps_its_layers(self):
        result = run(self.root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "")

    def test_an_include_out_of_the_layers_is_named(self):
        # (file, added include, the fault's text after "<file>:<line>: ")
        cases = [
            # an engine including its own subsystem's window
            ("src/treasury/engine/Forecast.cpp", '#include "treasury/Movements.h"',
             'includes "treasury/Movements.h" of zavro_treasury, but zavro_treasury_engine does not depend on it'),
            # a lower engine including a higher one
            ("src/treasury/engine/Forecast.cpp", '#include "accounting/engine/Posting.h"',
             'includes "accounting/engine/Posting.h" of zavro_accounting_engine, '
             "but zavro_treasury_engine does not depend on it"),
            # a window including another subsystem's window
            ("src/accounting/Journal.cpp", '#include "treasury/Movements.h"',
             'includes "treasury/Movements.h" of zavro_treasury, but zavro_accounting does not depend on it'),
            # the lookup lists including a work window
            ("src/lookup/Picker.h", '#include "accounting/engine/Posting.h"',
             'includes "accounting/engine/Posting.h" of zavro_accounting_engine, '
             "but zavro_lookup does not depend on it"),
            # the platform including business code
            ("src/platform/ui/Prompt.h", '#include "core/Messages.h"',
             'includes "core/Messages.h" of zavro_core, but zavro_platform_ui does not depend on it'),
            # a widget header in an engine: Qt's, a generated form, one of ours at any depth
            ("src/accounting/engine/Posting.cpp", "#include <QWidget>",
             'the engine zavro_accounting_engine includes the widget header "QWidget"'),
            ("src/accounting/engine/Posting.cpp", '#include "ui_Posting.h"',
             'the engine zavro_accounting_engine includes the widget header "ui_Posting.h"'),
            ("src/treasury/engine/Forecast.h", '#include "platform/widgets/DataGrid.h"',
             'the engine zavro_treasury_engine includes the widget header "platform/widgets/DataGrid.h" '
             "(through QTableView)"),
            # the widget-free core and the platform below the engines: no widget header either
            ("src/core/Messages.h", "#include <QWidget>",
             'the widget-free library zavro_core includes the widget header "QWidget"'),
            ("src/core/Messages.h", '#include "core/windows/WorkWindow.h"',
             'includes "core/windows/WorkWindow.h" of zavro_core_windows, but zavro_core does not depend on it'),
            ("src/platform/ui/Prompt.h", "#include <QWidget>",
             'the widget-free library zavro_platform_ui includes the widget header "QWidget"'),
            # the report engine on the printer: Qt's print support, or the printer service's
            # Qt implementation, which the program installs above the engines
            ("src/platform/report/Printer.h", "#include <QPrinter>",
             'the widget-free library zavro_platform_report includes the widget header "QPrinter"'),
            ("src/printing/engine/LabelRun.cpp", "#include <QtPrintSupport/QPrinter>",
             'the engine zavro_printing_engine includes the widget header "QtPrintSupport/QPrinter"'),
            ("src/platform/report/Printer.h", '#include "platform/printer/QtPrinterService.cpp"',
             'includes "platform/printer/QtPrinterService.cpp" of zavro_platform_printer, '
             "but zavro_platform_report does not depend on it"),
        ]
        for relative, include, fault in cases:
            with self.subTest(include=include, file=relative):
                shutil.rmtree(self.root)
                shutil.copytree(FIXTURE, self.root)
                line = append_line(self.path(relative), include)
                result = run(self.root)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"{relative}:{line}: {fault}\n", result.stdout)

    def test_a_declaration_out_of_the_layers_is_named(self):
        # (declaration as it stands, as changed, the fault)
        cases = [
            ("zavro_module(zavro_treasury_engine treasury/engine PCH core DEPS zavro_core)",
             "zavro_module(zavro_treasury_engine treasury/engine PCH core DEPS zavro_core zavro_accounting_engine)",
             "the library dependencies form a cycle: "),
            ("zavro_module(zavro_accounting_engine accounting/engine PCH core DEPS zavro_core zavro_treasury_engine)",
             "zavro_module(zavro_accounting_engine accounting/engine PCH core DEPS zavro_core zavro_treasury_engine\n"
             "             zavro_lookup)",
             "src/CMakeLists.txt: the engine zavro_accounting_engine depends on zavro_lookup, which is not an engine"),
            ("zavro_module(zavro_accounting accounting DEPS zavro_core_windows zavro_lookup",
             "zavro_module(zavro_accounting accounting DEPS zavro_core_windows zavro_lookup zavro_treasury",
             "src/CMakeLists.txt: the windows zavro_accounting depend on the windows zavro_treasury"),
            # an engine on the window part of core
            ("zavro_module(zavro_treasury_engine treasury/engine PCH core DEPS zavro_core)",
             "zavro_module(zavro_treasury_engine treasury/engine PCH core DEPS zavro_core zavro_core_windows)",
             "src/CMakeLists.txt: the engine zavro_treasury_engine depends on zavro_core_windows, which is not an engine"),
            # the widget-free core, an engine or the platform below them linking Qt's widgets
            ("zavro_module(zavro_core core DEPS zavro_platform_ui)",
             "zavro_module(zavro_core core DEPS zavro_platform_ui Qt6::Widgets)",
             "src/CMakeLists.txt: the widget-free library zavro_core links Qt6::Widgets"),
            ("zavro_module(zavro_treasury_engine treasury/engine PCH core DEPS zavro_core)",
             "zavro_module(zavro_treasury_engine treasury/engine PCH core DEPS zavro_core Qt6::Charts)",
             "src/CMakeLists.txt: the widget-free library zavro_treasury_engine links Qt6::Charts"),
            ("zavro_platform_library(ui DEPS Qt6::Gui)",
             "zavro_platform_library(ui DEPS Qt6::Widgets)",
             "src/CMakeLists.txt: the widget-free library zavro_core depends on zavro_platform_ui, "
             "which links Qt's widgets"),
            # the report engine linking the print support, or on the printer service's library:
            # the printing engine above it would reach Qt's widgets
            ("zavro_platform_library(report DEPS zavro_platform_ui Qt6::Gui)",
             "zavro_platform_library(report DEPS zavro_platform_ui Qt6::Gui Qt6::PrintSupport)",
             "src/CMakeLists.txt: the widget-free library zavro_printing_engine depends on zavro_platform_report, "
             "which links Qt's widgets"),
            ("zavro_module(zavro_printing_engine printing/engine PCH core DEPS zavro_core zavro_platform_report)",
             "zavro_module(zavro_printing_engine printing/engine PCH core DEPS zavro_core zavro_platform_printer)",
             "src/CMakeLists.txt: the widget-free library zavro_printing_engine depends on zavro_platform_printer, "
             "which links Qt's widgets"),
            # the widget-free core on the platform's widgets
            ("zavro_module(zavro_core core DEPS zavro_platform_ui)",
             "zavro_module(zavro_core core DEPS zavro_platform_ui zavro_platform_widgets)",
             "src/CMakeLists.txt: the widget-free library zavro_core depends on zavro_platform_widgets, "
             "which links Qt's widgets"),
        ]
        for old, new, fault in cases:
            with self.subTest(declaration=new):
                shutil.rmtree(self.root)
                shutil.copytree(FIXTURE, self.root)
                replace_text(self.path("src/CMakeLists.txt"), old, new)
                result = run(self.root)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(fault, result.stdout)

    def test_a_cycle_is_named_by_its_libraries(self):
        replace_text(self.path("src/CMakeLists.txt"),
                     "zavro_module(zavro_core core DEPS zavro_platform_ui)",
                     "zavro_module(zavro_core core DEPS zavro_platform_ui zavro_accounting_engine)")
        result = run(self.root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("the library dependencies form a cycle: zavro_core -> zavro_accounting_engine -> zavro_core\n",
                      result.stdout)


if __name__ == "__main__":
    unittest.main()
