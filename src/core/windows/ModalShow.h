#pragma once
// The modal show of a dialog: the runner a test set for the dialog's class works the dialog
// while it shows, else the dialog's own loop.

#include <functional>

template <typename Dialog> struct ModalShow {
    static std::function<void(Dialog &)> &runner()
    {
        static std::function<void(Dialog &)> r;
        return r;
    }
    static void show(Dialog &w)
    {
        if (const auto &r = runner()) {
            w.show();
            r(w);
            w.hide();
            return;
        }
        w.exec();
    }
};
