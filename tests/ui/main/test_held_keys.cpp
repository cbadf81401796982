// SPDX-License-Identifier: GPL-3.0-or-later
// Keys released while a dialog has the keyboard: every dialog a shortcut or a key opens shows for
// real, takes the focus and the releases, and afterwards the key hook holds nothing, so a plain Z
// never undoes and the next press of the key that opened the dialog is a press.
#include "main_window_test.h"
#include "support/form_control.h"
#include "support/key_events.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/widgets/u_picture_button.h"

#include <QDir>
#include <QPointer>
#include <QQueue>
#include <QTimer>

using namespace quillmap;
using namespace quillmap::testing;

namespace {

constexpr int CodeE = 69;
constexpr int CodeTab = 9;
constexpr int CodeLeftCtrl = 162;

} // namespace

class TestHeldKeys : public QObject, public TMainWindowUnderTest {
    Q_OBJECT

    QStringList FShown; // titles of the dialogs that showed

    TBaseKeyService& Service() { return *Form().KeyService(); }
    TProfileDocument& Document() { return *Form().Document(); }
    TLayoutEditor& Editor() { return *Form().LayoutEditor(); }
    TLabelBox* BoxOf(int defaultCode)
    {
        const TKBKey* key = Service().KeyInLayer(0, defaultCode);
        return key ? Editor().FindKeyBox(key->Position) : nullptr;
    }
    QString RemapOf(int defaultCode)
    {
        const TKBKey* key = Service().KeyInLayer(0, defaultCode);
        return key->IsRemapped && key->RemapKey ? key->RemapKey->FileToken : QString();
    }
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void Keys(const QString& script) { PlayKeys(Form().windowHandle(), script); }
    void Activate(QWidget* window)
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    struct TDialogScript {
        QString Releases; // keys still down, released into the dialog
        QString Answer;   // a button's caption, or a key pressed in the dialog ("+Escape")
    };
    QQueue<TDialogScript> FScripts;
    QTimer FWatch;
    QPointer<TFormUserDialog> FHandled;

    // Plays the user's part while a real message dialog runs its own loop: it has the keyboard (the
    // window system activates it), the keys still down are released into it, and then a click on
    // a button or a key press ends it. A dialog no script waits for fails the test and is closed.
    void PlayDialog()
    {
        TFormUserDialog* dialog = CurrentUserDialog();
        if (!dialog || !dialog->isVisible() || dialog == FHandled)
            return;
        FHandled = dialog;
        FShown << dialog->Title();
        if (FScripts.isEmpty()) {
            dialog->done(ModalResultCancel);
            QTest::qFail("a dialog no one waited for", __FILE__, __LINE__);
            return;
        }
        const TDialogScript script = FScripts.dequeue();
        Activate(dialog);
        PlayKeys(dialog->windowHandle(), script.Releases);
        if (script.Answer.startsWith(u'+')) {
            PlayKeys(dialog->windowHandle(), script.Answer);
        } else {
            for (TPictureButton* button : dialog->Buttons()) {
                if (button->accessibleName() == script.Answer)
                    Click(button);
            }
        }
        if (dialog->isVisible()) {
            dialog->done(ModalResultCancel);
            QTest::qFail("the dialog is still open", __FILE__, __LINE__);
        }
    }

    // Presses the keys that open a dialog ("close" after them: the window manager closes the
    // window), answers it as scripted, and gives the main window the keyboard back, as the window
    // manager does; a key pressed in the dialog that closed it is released there.
    void OpenDialog(const QString& opener, const TDialogScript& script)
    {
        FScripts.enqueue(script);
        const bool close = opener.endsWith(u" close");
        Keys(close ? opener.chopped(6) : opener);
        if (close)
            QCOMPARE(Form().close(), false);
        QCOMPARE(FScripts.size(), 0);
        Activate(&Form());
        if (script.Answer.startsWith(u'+'))
            Keys(QStringLiteral("-") + script.Answer.mid(1));
    }

private slots:
    void init()
    {
        OpenWindow();
        // The real dialog, not a scripted answer: it must take the focus and the keys.
        Fixture().Services.Answer = [this](const TUserDialogRequest& request) {
            return RunUserDialog(request, &Form());
        };
        Form().show();
        Activate(&Form());
        FShown.clear();
        FScripts.clear();
        FWatch.setInterval(10);
        connect(&FWatch, &QTimer::timeout, this, &TestHeldKeys::PlayDialog, Qt::UniqueConnection);
        FWatch.start();
    }
    void cleanup()
    {
        FWatch.stop();
        CloseWindow();
    }

    void keysReleasedInADialogAreUp_data()
    {
        QTest::addColumn<QString>("opener");   // what opens the dialog
        QTest::addColumn<QString>("releases"); // what the dialog gets before it is answered
        QTest::addColumn<QString>("answer");   // a button's caption, or a key pressed in it
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("key"); // pressed again afterwards: a new press
        QTest::newRow("ctrl s, save notification") << "+Control_L +s"
                                                   << "-s -Control_L"
                                                   << "OK"
                                                   << "Profile 1 Saved"
                                                   << "s";
        QTest::newRow("ctrl s, save error") << "+Control_L +s"
                                            << "-s -Control_L"
                                            << "OK"
                                            << "Save Profile"
                                            << "s";
        // The window manager takes F4 of Alt+F4 and closes the window: the program sees Alt only.
        QTest::newRow("alt f4, unsaved question") << "+Alt_L close"
                                                  << "-Alt_L"
                                                  << "+Escape"
                                                  << "Save"
                                                  << "s";
        QTest::newRow("key into a macro, warning") << "macro +a"
                                                   << "-a"
                                                   << "OK"
                                                   << "Macro"
                                                   << "a";
    }
    void keysReleasedInADialogAreUp()
    {
        QFETCH(QString, opener);
        QFETCH(QString, releases);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QString, key);
        Click(BoxOf(CodeE));
        Keys(QStringLiteral("+k -k"));
        Click(Control<TPictureButton>(Form(), "btnDone"));
        QCOMPARE(Document().UndoCount(), 1);
        if (title == u"Save Profile") {
            // A folder where the layout file was: the write fails for real.
            QVERIFY(QFile::remove(Fixture().Layout(1)));
            QVERIFY(QDir().mkpath(Fixture().Layout(1)));
        }
        const QByteArray before = ReadAll(Fixture().Layout(1));
        if (opener.startsWith(u"macro ")) {
            Click(BoxOf(CodeLeftCtrl));
            Editor().MenuLabelClick(Editor().ActionPanel()->ActionNamed(QStringLiteral("lblMacro")));
            opener.remove(0, 6);
        }
        OpenDialog(opener, {releases, answer});
        QCOMPARE(FShown, QStringList{title});
        // Pressed again, the keys open it again: none of them counts as still down.
        OpenDialog(opener, {releases, answer});
        QCOMPARE(FShown, (QStringList{title, title}));
        if (Editor().KeySelected())
            Click(Control<TPictureButton>(Form(), "btnCancel"));
        if (Editor().MacroEditorOpen())
            Editor().MenuLabelClick(Editor().ActionPanel()->ActionNamed(QStringLiteral("lblMacro")));

        QCOMPARE(Service().HeldModifierState(), QString());
        // What was saved, or not, is what it was, and a plain Z is no Ctrl+Z.
        const QByteArray saved = ReadAll(Fixture().Layout(1));
        if (title == u"Profile 1 Saved")
            QVERIFY(saved.contains("[e]>[k]\r\n"));
        else
            QCOMPARE(saved, before);
        Keys(QStringLiteral("+z -z"));
        QCOMPARE(Document().UndoCount(), 1);
        QCOMPARE(RemapOf(CodeE), QStringLiteral("k"));
        QCOMPARE(ReadAll(Fixture().Layout(1)), saved);
        // Ctrl+Z still undoes: no other modifier is left held with it.
        Keys(QStringLiteral("+Control_L +z -z -Control_L"));
        QCOMPARE(Document().UndoCount(), 0);
        QCOMPARE(RemapOf(CodeE), QString());
        // The key that went down before the dialog is pressed anew.
        Click(BoxOf(CodeTab));
        Keys(QStringLiteral("+%1 -%1").arg(key));
        QCOMPARE(RemapOf(CodeTab), key);
    }
};

QTEST_MAIN(TestHeldKeys)
#include "test_held_keys.moc"
