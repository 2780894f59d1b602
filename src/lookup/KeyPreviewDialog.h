#pragma once
// The key handling the modal search windows share: the window sees F2 and Esc before its
// controls (the key preview), F2 confirms the current row and Esc leaves; closing the window
// leaves it as Esc does. A window names the controls whose keys it previews and says what
// confirming and leaving do, and may say what Enter does.

#include <QDialog>
#include <initializer_list>

class KeyPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    // The window sees the keys of these controls first.
    void previewKeysOf(std::initializer_list<QWidget *> controls);
    // F2, and Esc or closing the window.
    virtual void confirmByKey() = 0;
    virtual void leaveByKey() = 0;
    // Enter, pressed in `from` (a previewed control, or the window): true when the window
    // acted on it; by default it does nothing.
    virtual bool enterKey(QWidget *from);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    // True when the key was F2, Esc or an Enter the window takes (and has been acted on).
    bool previewKey(int key, QObject *from);
};
