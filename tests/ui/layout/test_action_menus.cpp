// SPDX-License-Identifier: GPL-3.0-or-later
// The action panel's pop-up lists: every list's items and codes, opening and closing, look and
// placement, what a chosen item assigns (Fn Toggle and Fn Shift on both layers, nothing else),
// the single actions, and the Multimodifers firmware notice that demo mode skips.
#include "dialog_services.h"
#include "support/form_control.h"
#include "support/main_window_fixture.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_action_menus.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_action_tables.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/layout/u_presets.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_toggle_switch.h"
#include "ui/widgets/u_ui_colours.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace quillmap;
using quillmap::testing::Control;

namespace {

// Stands in for both the window and the layout editor.
class TFakeHost : public TActionMenusHost, public TActionTarget {
public:
    // The answers live in this member, so replacing the host also drops the installed Answer, and
    // it must be set again afterwards.
    testing::TDialogServices Dialogs;
    TProfileDocument* Document = nullptr;
    // What KeySelected reports. Tests flip it directly, also while a list is open, so no real key
    // or keyboard picture is needed.
    bool Selected = false;
    // The recorded calls in the order they arrived. Callbacks with an empty body leave no entry,
    // so comparing the whole list proves the order and number of the recorded kinds only.
    QStringList Calls;

    TServices& Services() override { return Dialogs; }
    TProfileDocument& EditedDocument() override { return *Document; }
    void MacroInfoChanged() override {}
    bool KeySelected() const override { return Selected; }
    void HandleCapturedKey(int code, const QString& state, bool toMacro, bool bothLayers) override
    {
        // The two flags come out as 0 or 1. Fn Toggle assigned to the key itself on both layers
        // therefore reads "capture 10020 '' 0 1": code, empty modifier state, not to a macro, both
        // layers.
        Calls << QStringLiteral("capture %1 '%2' %3 %4").arg(code).arg(state).arg(toMacro).arg(bothLayers);
    }
    bool FinishMacroEditing(bool) override
    {
        Calls << QStringLiteral("finish");
        // Success is reported every time, so the presets tested here run on past this step.
        return true;
    }
    void SetKeyChangePending(bool) override {}
    void SetMacroModified(bool) override {}
    void SelectLayer(int layer) override { Calls << QStringLiteral("layer %1").arg(layer); }
    void RedrawKeyboard() override { Calls << QStringLiteral("redraw"); }
};

// Pairs the name of a panel entry with the list it opens.
struct TListRow {
    const char* Label;
    TActionListId List;
};

// Two tests walk this table, so a new list must be added here to be covered by them. The total at
// the end of onlyFnToggleAndFnShiftOnBothLayers then has to grow by the number of its items that
// are not presets.
const TListRow AllLists[] = {
    {"lblMedia", TActionListId::Multimedia},
    {"lblMouseClicks", TActionListId::MouseClicks},
    {"lblFunctionKeys", TActionListId::FunctionKeys},
    {"lblFunctionAccess", TActionListId::FnAccess},
    {"lblFullKeypad", TActionListId::FullKeypad},
    {"lblKeypadActions", TActionListId::KeypadActions},
    {"lblAltLayouts", TActionListId::AlternateLayouts},
    {"lblPreHotkeys", TActionListId::PreconfiguredHotkeys},
    {"lblMultimodifiers", TActionListId::Multimodifiers},
    {"lblSpecialActions", TActionListId::SpecialActions},
};

} // namespace

// Drives the menus against a fake host, except for the last test, which uses the real main window.
// The service, file service, document, host and window are rebuilt before each test; the session
// and the request log stay and are reset by hand.
class TestActionMenus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listItems_data();
    void listItems();
    void keyCodesAreInTheCatalogue();
    void macroMenuItems();
    void opensOnlyWithAKeyWhereNeeded();
    void secondClickCloses();
    void lookAndPlacement();
    void pointerLeavingCloses();
    void itemsAssign_data();
    void itemsAssign();
    void onlyFnToggleAndFnShiftOnBothLayers();
    void itemWithoutKeyDoesNothing();
    void singleActions_data();
    void singleActions();
    void multimodifiers_data();
    void multimodifiers();
    void presetItemsRunTheirPresets();
    void itemsAreAccessibleByText();
    void inTheMainWindow();

private:
    QStringList Captions() const;
    // Every dialog request that reached the recording answers, in order. Tests use its size to
    // prove that a question was asked, or that none was.
    QVector<TUserDialogRequest> FRequests;
    std::unique_ptr<TBaseKeyService> FService;
    // Kept for the whole run, while a new FFiles is built on it for each test. It is declared
    // before FFiles so that it is destroyed after it.
    TSession FSession;
    std::unique_ptr<TFileService> FFiles;
    std::unique_ptr<QWidget> FWindow;
    // Belongs to a panel inside FWindow and is deleted with it, so the pointer is valid only
    // between init and cleanup.
    QLabel* FLabel = nullptr;
    std::unique_ptr<TProfileDocument> FDocument;
    TFakeHost FHost;
    TActionMenus* FMenus = nullptr;
};

// Qt Test calls this once before the first init, but it is also called by hand wherever the
// recording answer has to be put back. It may run any number of times, since it just overwrites
// Answer.
void TestActionMenus::initTestCase()
{
    // Notes the request and cancels it, so a question that comes up unexpectedly is not agreed to
    // and still shows in FRequests. The lambda holds only this, so it stays valid when FHost is
    // replaced.
    FHost.Dialogs.Answer = [this](const TUserDialogRequest& request) {
        FRequests << request;
        return int(ModalResultCancel);
    };
}

// Builds everything afresh in the order of dependence: catalogue and layers first, then the
// document on that service, then the host that points to the document, and last the menus that use
// them all.
void TestActionMenus::init()
{
    FService = std::make_unique<TBaseKeyService>();
    FService->LoadKeyCatalogue();
    FService->LoadDefaultLayers(0);
    FService->CurrentLayer = FService->LayerByIndex(0);
    FFiles = std::make_unique<TFileService>(FSession);
    // Above 1.0.1, the lowest version in the tests that lists the Multimodifiers, so tests about
    // other things can open that list without meeting the firmware notice.
    FFiles->KbdFirmware.Numbers = {1, 0, 3};
    FDocument = std::make_unique<TProfileDocument>(*FService);
    // Assigning a new host clears Selected and Calls from the previous test. It wipes the dialog
    // answer as well, which is why initTestCase is called again two lines on.
    FHost = TFakeHost();
    FHost.Document = FDocument.get();
    initTestCase();
    FRequests.clear();
    // The session outlives the test, and the multimodifiers test may have left demo mode on.
    FSession.DemoMode = false;
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(1500, 900);
    auto* panel = new QWidget(FWindow.get());
    // The placement test computes with these figures: in window coordinates the label's top left
    // corner is (20, 200 + 90) and its size 260 by 44. Change them only together with that test.
    panel->setGeometry(20, 200, 260, 640);
    FLabel = new QLabel(QStringLiteral("Multimedia"), panel);
    // This one label stands in for every entry of the panel, so its name fits only the Multimedia
    // list. The accessibility test opens that list and expects the same name on it.
    FLabel->setAccessibleName(FLabel->text());
    FLabel->setGeometry(0, 90, 260, 44);
    FMenus = new TActionMenus(FHost, FHost, *FService, *FFiles, FWindow.get());
}

void TestActionMenus::cleanup()
{
    // The list is a child of this window and the menus work on the service, file service and
    // document. The window goes now, before the next init replaces those objects.
    FWindow.reset();
}

// Reads the rows from the list widget and not from the tables behind it, so it shows what the user
// would see. A list that was never filled gives an empty result.
QStringList TestActionMenus::Captions() const
{
    QStringList captions;
    for (int row = 0; row < FMenus->pnlMenu->Count(); ++row)
        captions << FMenus->pnlMenu->ItemText(row);
    return captions;
}

// Captions and codes run in parallel, and their order is part of the expectation: Right Windows
// (92) stands before Left Windows (91). The three lists that need no key are those made up of
// presets, which change a layout and not one selected key.
void TestActionMenus::listItems_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("needsKey");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("Multimedia") << "lblMedia" << true
                                << QStringList{"Volume Up",  "Volume Down",    "Mute",
                                               "Play/Pause", "Previous Track", "Next Track"}
                                << QList<int>{175, 174, 173, 179, 177, 176};
    QTest::newRow("Mouse Clicks") << "lblMouseClicks" << true
                                  << QStringList{"Left Click", "Middle Click", "Right Click", "Button 4",
                                                 "Button 5"}
                                  << QList<int>{10001, 10002, 10003, 10036, 10037};
    QTest::newRow("Function Keys") << "lblFunctionKeys" << true
                                   << QStringList{"F13", "F14", "F15", "F16", "F17", "F18",
                                                  "F19", "F20", "F21", "F22", "F23", "F24"}
                                   << QList<int>{124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135};
    QTest::newRow("Fn Access") << "lblFunctionAccess" << true << QStringList{"Fn Toggle", "Fn Shift"}
                               << QList<int>{10020, 10021};
    QTest::newRow("Full Keypad") << "lblFullKeypad" << false << QStringList{"Right Side", "Left Side"}
                                 << QList<int>{10074, 10075};
    QTest::newRow("Keypad Actions") << "lblKeypadActions" << true
                                    << QStringList{"0",     "1",      "2",        "3",     "4",       "5",
                                                   "6",     "7",      "8",        "9",     "Decimal", "Plus",
                                                   "Minus", "Divide", "Multiply", "Enter", "Num Lock"}
                                    << QList<int>{96,  97,  98,  99,  100, 101, 102,   103, 104,
                                                  105, 110, 107, 109, 111, 106, 10000, 144};
    QTest::newRow("Alternate Layouts")
        << "lblAltLayouts" << false << QStringList{"Dvorak", "Colemak", "Workman"}
        << QList<int>{10072, 10073, 11089};
    QTest::newRow("Preconfigured Hotkeys")
        << "lblPreHotkeys" << false << QStringList{"Marlowind2 Hotkeys", "Marlowind Pro Hotkeys"}
        << QList<int>{11087, 11088};
    QTest::newRow("Multimodifers") << "lblMultimodifiers" << true << QStringList{"Hyper", "Meh"}
                                   << QList<int>{11090, 11091};
    QTest::newRow("Special Actions")
        << "lblSpecialActions" << true
        << QStringList{"Right Windows",     "Left Windows",       "Menu",
                       "International Key", "Shutdown (Windows)", "Calculator (Windows)"}
        << QList<int>{92, 91, 10043, 226, 10010, 10009};
}

void TestActionMenus::listItems()
{
    QFETCH(QString, label);
    QFETCH(bool, needsKey);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, codes);
    const TActionListId list = ActionListOfLabel(label);
    // None is the result for a label without a list, so this stops a misspelt name before the
    // comparisons below.
    QVERIFY(list != TActionListId::None);
    QCOMPARE(LabelOfActionList(list), label);
    QCOMPARE(ActionListNeedsKey(list), needsKey);
    // Through the list itself, as the user opens it.
    FHost.Selected = true;
    FMenus->PopupLabelClick(label, FLabel);
    QCOMPARE(FMenus->OpenList(), list);
    QCOMPARE(Captions(), captions);
    QList<int> shownCodes;
    for (int row = 0; row < FMenus->pnlMenu->Count(); ++row)
        shownCodes << FMenus->pnlMenu->ItemCode(row);
    QCOMPARE(shownCodes, codes);
    // Opening a list must not ask anything. For the Multimodifiers row this relies on the firmware
    // version set in init.
    QVERIFY(FRequests.isEmpty());
}

// Each code a list can assign must exist in the key catalogue. Preset codes are passed over
// because they start a layout change and are not assigned to a key.
void TestActionMenus::keyCodesAreInTheCatalogue()
{
    for (const TListRow& row : AllLists) {
        for (const TActionItem& item : ActionListItems(row.List)) {
            if (IsAlternateLayoutPreset(item.Code) || IsKeypadPreset(item.Code) || IsHotkeyPreset(item.Code))
                continue;
            QVERIFY2(FService->CatalogueKey(item.Code), qPrintable(item.Caption));
        }
    }
    // Ties the named constants to the tokens written to layout files, so a constant moved to
    // another valid key code would fail here.
    QCOMPARE(FService->CatalogueKey(DisableKeyCode)->FileToken, QStringLiteral("null"));
    QCOMPARE(FService->CatalogueKey(BacklightCode)->FileToken, QStringLiteral("LED"));
    QCOMPARE(FService->CatalogueKey(FnToggleCode)->FileToken, QStringLiteral("fntog"));
    QCOMPARE(FService->CatalogueKey(FnShiftCode)->FileToken, QStringLiteral("fnshf"));
    // These two entries have no pop-up list, and the lookup must say so.
    QCOMPARE(ActionListOfLabel(QStringLiteral("lblMacro")), TActionListId::None);
    QCOMPARE(ActionListOfLabel(QStringLiteral("lblTapHold")), TActionListId::None);
}

// The macro editor's menus carry a modifier state with each code. Several modifiers are joined by
// a comma: Ctrl Alt Delete is code 46 with "LC,LA".
void TestActionMenus::macroMenuItems()
{
    QStringList shortcuts;
    for (const TMacroMenuItem& item : CommonShortcutItems())
        shortcuts << QStringLiteral("%1 %2 %3").arg(item.Caption).arg(item.Code).arg(item.ModifierState);
    QCOMPARE(shortcuts,
             (QStringList{"Cut 88 LC", "Copy 67 LC", "Paste 86 LC", "Select All 65 LC", "Undo 90 LC",
                          "Redo 89 LC", "Desktop 68 LW", "Last App 9 LA", "Ctrl Alt Delete 46 LC,LA"}));
    QStringList mouse;
    // There is no space before the state, so an item with none ends in its code, as in "Left Click
    // 10001". A stray state such as LC would give "10001LC" and fail.
    for (const TMacroMenuItem& item : MacroMouseItems())
        mouse << QStringLiteral("%1 %2%3").arg(item.Caption).arg(item.Code).arg(item.ModifierState);
    QCOMPARE(mouse, (QStringList{"Left Click 10001", "Middle Click 10002", "Right Click 10003",
                                 "Button 4 10036", "Button 5 10037", "Double-Click 11086"}));
}

void TestActionMenus::opensOnlyWithAKeyWhereNeeded()
{
    FMenus->PopupLabelClick(QStringLiteral("lblMedia"), FLabel);
    // The window is not shown in this test, so isVisible would be false in any case. isVisibleTo
    // tells whether the list would appear if the window did.
    QVERIFY(!FMenus->pnlMenu->isVisibleTo(FWindow.get()));
    QCOMPARE(FMenus->OpenList(), TActionListId::None);
    FHost.Selected = true;
    FMenus->PopupLabelClick(QStringLiteral("lblMedia"), FLabel);
    QVERIFY(FMenus->pnlMenu->isVisibleTo(FWindow.get()));
    QCOMPARE(FMenus->pnlMenu->Count(), 6);
    // Presets need no key.
    FHost.Selected = false;
    FMenus->PopupLabelClick(QStringLiteral("lblAltLayouts"), FLabel);
    QCOMPARE(FMenus->OpenList(), TActionListId::AlternateLayouts);
    QCOMPARE(FMenus->pnlMenu->Count(), 3);
    // Entries of other editors open nothing here.
    FMenus->PopupLabelClick(QStringLiteral("lblMacro"), FLabel);
    // A label without a list is ignored altogether: the list that was open stays open.
    QCOMPARE(FMenus->OpenList(), TActionListId::AlternateLayouts);
}

// Clicking the entry of the open list closes it, while clicking another entry swaps the contents
// without a close in between.
void TestActionMenus::secondClickCloses()
{
    FHost.Selected = true;
    FMenus->PopupLabelClick(QStringLiteral("lblFunctionKeys"), FLabel);
    QCOMPARE(FMenus->OpenList(), TActionListId::FunctionKeys);
    // Another entry replaces the list.
    FMenus->PopupLabelClick(QStringLiteral("lblFunctionAccess"), FLabel);
    QCOMPARE(FMenus->OpenList(), TActionListId::FnAccess);
    QCOMPARE(FMenus->pnlMenu->Count(), 2);
    FMenus->PopupLabelClick(QStringLiteral("lblFunctionAccess"), FLabel);
    QCOMPARE(FMenus->OpenList(), TActionListId::None);
    QVERIFY(!FMenus->pnlMenu->isVisibleTo(FWindow.get()));
}

void TestActionMenus::lookAndPlacement()
{
    // The simulated pointer and the sampled colours need a window that is really on screen.
    FWindow->show();
    FHost.Selected = true;
    FMenus->PopupLabelClick(QStringLiteral("lblKeypadActions"), FLabel);
    TActionList* list = FMenus->pnlMenu;
    QCOMPARE(list->parentWidget(), FWindow.get());
    // Under the label, in window coordinates: panel at (20, 200), label at (0, 90) in it.
    QCOMPARE(list->geometry().topLeft(), QPoint(20, 200 + 90 + 44));
    // 19 pixels for each of the 17 rows plus 10 for the surround make 333. Starting at 334 the
    // list ends at 667, well inside the 900 pixels of the window, so it can open below its label.
    QCOMPARE(list->height(), 17 * 19 + 10);
    QCOMPARE(list->lbMenu->sizeHintForRow(0), 19);
    // The row under the pointer is selected and drawn white on the dimmed colour.
    QTest::mouseMove(list->lbMenu, list->lbMenu->visualItemRect(list->lbMenu->item(2)).center());
    QCOMPARE(list->lbMenu->currentRow(), 2);
    const QImage image = list->grab().toImage();
    // Row rectangles are relative to the list box, but the image is of the whole panel around it.
    // The box's own position has to be added before sampling.
    const QRect row2 = list->lbMenu->visualItemRect(list->lbMenu->item(2)).translated(list->lbMenu->pos());
    const QRect row5 = list->lbMenu->visualItemRect(list->lbMenu->item(5)).translated(list->lbMenu->pos());
    // Sampled near the right end of the row, where the background shows and not the caption. Pixel
    // and widget coordinates agree only at a device pixel ratio of 1.
    QCOMPARE(image.pixelColor(row2.right() - 3, row2.center().y()), QColor(ColourDimmed));
    QCOMPARE(image.pixelColor(row5.right() - 3, row5.center().y()), QColor(ColourBackground));
    // Near the window's bottom edge the list opens beside its label, not above it where it would
    // read as the list of the entry above; moved up to fit, it points at its label.
    FLabel->move(0, 600);
    FMenus->PopupLabelClick(QStringLiteral("lblSpecialActions"), FLabel);
    // The label now spans 800 to 844, and 124 pixels below it would reach 968, past the window's
    // 900.
    QCOMPARE(list->height(), 6 * 19 + 10);
    QCOMPARE(list->geometry().left(), 20 + 260);
    // Five pixels stay free at the bottom: 900 - 124 - 5 = 771. The label's centre is at 821, so
    // the pointer sits 50 pixels down the list.
    QCOMPARE(list->geometry().top(), 900 - list->height() - 5);
    QCOMPARE(list->geometry().top() + list->PointerY(), QRect(20, 200 + 600, 260, 44).center().y());
    // The rows move right by the pointer's width to make room for it.
    QCOMPARE(list->lbMenu->x(), 1 + TActionList::PointerWidth);
    const QImage beside = list->grab().toImage();
    QCOMPARE(beside.pixelColor(5, list->PointerY()), QColor(ColourHighlight));
    // Where the rows fit below the label's top, they start level with it.
    FMenus->HideActionList();
    // The list was hidden first because its entry is about to be clicked again, and a second click
    // on an open list's entry closes it. The label now starts at 760: below it the list would end
    // at 804 + 124 = 928, but level with its top it ends at 884 and fits without moving up.
    FLabel->move(0, 560);
    FMenus->PopupLabelClick(QStringLiteral("lblSpecialActions"), FLabel);
    QCOMPARE(list->geometry().top(), 200 + 560);
    QCOMPARE(list->PointerY(), QRect(0, 0, 260, 44).center().y());
    // Under the label again where there is room: no pointer.
    FMenus->HideActionList();
    FLabel->move(0, 90);
    FMenus->PopupLabelClick(QStringLiteral("lblSpecialActions"), FLabel);
    // -1 means that no pointer is drawn, and the rows return to the left edge.
    QCOMPARE(list->PointerY(), -1);
    QCOMPARE(list->lbMenu->x(), 1);
}

void TestActionMenus::pointerLeavingCloses()
{
    FHost.Selected = true;
    FMenus->PopupLabelClick(QStringLiteral("lblMedia"), FLabel);
    // The event is sent straight to the list box, so the result does not depend on where the real
    // pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(FMenus->pnlMenu->lbMenu, &leave);
    QCOMPARE(FMenus->OpenList(), TActionListId::None);
    QVERIFY(!FMenus->pnlMenu->isVisibleTo(FWindow.get()));
    // Closing this way must not assign anything.
    QVERIFY(FHost.Calls.isEmpty());
}

// One or two rows from each list that assigns keys, with the exact log entry expected. Only the
// two Fn Access rows end in 1, for both layers.
void TestActionMenus::itemsAssign_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("call");
    QTest::newRow("Volume Up") << "lblMedia" << 0 << "capture 175 '' 0 0";
    QTest::newRow("Button 5") << "lblMouseClicks" << 4 << "capture 10037 '' 0 0";
    QTest::newRow("F24") << "lblFunctionKeys" << 11 << "capture 135 '' 0 0";
    QTest::newRow("Fn Toggle") << "lblFunctionAccess" << 0 << "capture 10020 '' 0 1";
    QTest::newRow("Fn Shift") << "lblFunctionAccess" << 1 << "capture 10021 '' 0 1";
    QTest::newRow("Enter") << "lblKeypadActions" << 15 << "capture 10000 '' 0 0";
    QTest::newRow("Meh") << "lblMultimodifiers" << 1 << "capture 11091 '' 0 0";
    QTest::newRow("International Key") << "lblSpecialActions" << 3 << "capture 226 '' 0 0";
}

void TestActionMenus::itemsAssign()
{
    QFETCH(QString, label);
    QFETCH(int, row);
    QFETCH(QString, call);
    FWindow->show();
    FHost.Selected = true;
    FMenus->PopupLabelClick(label, FLabel);
    TActionListBox* box = FMenus->pnlMenu->lbMenu;
    // Item views take mouse events on their viewport, and visualItemRect gives coordinates in it,
    // so the click goes there and not to the box.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier,
                      box->visualItemRect(box->item(row)).center());
    // Comparing the whole log also proves that one click assigns just once.
    QCOMPARE(FHost.Calls, QStringList{call});
    QCOMPARE(FMenus->OpenList(), TActionListId::None);
    QVERIFY(!FMenus->pnlMenu->isVisible());
}

// Goes through every item of every list, where itemsAssign checks samples by real clicks.
void TestActionMenus::onlyFnToggleAndFnShiftOnBothLayers()
{
    FHost.Selected = true;
    int assigned = 0;
    for (const TListRow& list : AllLists) {
        for (int row = 0; row < ActionListItems(list.List).size(); ++row) {
            const int code = ActionListItems(list.List)[row].Code;
            if (IsAlternateLayoutPreset(code) || IsKeypadPreset(code) || IsHotkeyPreset(code))
                continue;
            FHost.Calls.clear();
            // The list is opened anew for each row. This works because choosing an item closes it;
            // if it stayed open, the next click on the same entry would close it.
            FMenus->PopupLabelClick(QString::fromLatin1(list.Label), FLabel);
            FMenus->lbMenuClick(row);
            const bool both = code == FnToggleCode || code == FnShiftCode;
            QCOMPARE(FHost.Calls, QStringList{QStringLiteral("capture %1 '' 0 %2").arg(code).arg(both)});
            ++assigned;
        }
    }
    // Guards against the loop passing because it skipped too much. The seven lists that assign
    // keys hold 50 items; the 7 presets are not counted.
    QCOMPARE(assigned, 6 + 5 + 12 + 2 + 17 + 2 + 6);
}

// The list was opened with a key selected, but the selection is gone by the time an item is
// chosen. The rows -1 and 99 lie outside the list's 0 to 5.
void TestActionMenus::itemWithoutKeyDoesNothing()
{
    FHost.Selected = true;
    FMenus->PopupLabelClick(QStringLiteral("lblMedia"), FLabel);
    FHost.Selected = false;
    FMenus->lbMenuClick(0);
    FMenus->lbMenuClick(-1);
    FMenus->lbMenuClick(99);
    QVERIFY(FHost.Calls.isEmpty());
}

void TestActionMenus::singleActions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("selected");
    QTest::newRow("Disable Key") << DisableKeyCode << true;
    QTest::newRow("Backlight") << BacklightCode << true;
    QTest::newRow("Disable Key without a key") << DisableKeyCode << false;
}

// A list is opened first with a key selected, to see what the single action does to it.
void TestActionMenus::singleActions()
{
    QFETCH(int, code);
    QFETCH(bool, selected);
    FHost.Selected = true;
    FMenus->PopupLabelClick(QStringLiteral("lblMedia"), FLabel);
    FHost.Selected = selected;
    FMenus->SingleKeyMenuClick(code);
    QCOMPARE(FHost.Calls,
             selected ? QStringList{QStringLiteral("capture %1 '' 0 0").arg(code)} : QStringList());
    // The open list closes exactly when the action is carried out. Without a key nothing is
    // assigned and the Multimedia list stays open.
    QCOMPARE(FMenus->OpenList() == TActionListId::None, selected);
}

// The limit lies between 1.0.0 and 1.0.1. Version 0.9.9 shows that the parts are compared from the
// left: its nines do not outweigh the smaller first number. Demo mode lists the items whatever the
// firmware.
void TestActionMenus::multimodifiers_data()
{
    QTest::addColumn<QList<int>>("firmware");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<bool>("listed");
    QTest::newRow("1.0.0") << QList<int>{1, 0, 0} << false << false;
    QTest::newRow("0.9.9") << QList<int>{0, 9, 9} << false << false;
    QTest::newRow("1.0.1") << QList<int>{1, 0, 1} << false << true;
    QTest::newRow("2.0.0") << QList<int>{2, 0, 0} << false << true;
    QTest::newRow("1.0.0 in demo mode") << QList<int>{1, 0, 0} << true << true;
}

void TestActionMenus::multimodifiers()
{
    QFETCH(QList<int>, firmware);
    QFETCH(bool, demo);
    QFETCH(bool, listed);
    FFiles->KbdFirmware.Numbers = {firmware[0], firmware[1], firmware[2]};
    FSession.DemoMode = demo;
    FHost.Selected = true;
    FMenus->PopupLabelClick(QStringLiteral("lblMultimodifiers"), FLabel);
    const QStringList expected = listed ? QStringList{"Hyper", "Meh"} : QStringList();
    QCOMPARE(Captions(), expected);
    // With firmware that is too old the list must not open empty behind the notice; it stays
    // closed.
    QCOMPARE(FMenus->OpenList(), listed ? TActionListId::Multimodifiers : TActionListId::None);
    if (listed) {
        QVERIFY(FRequests.isEmpty());
        return;
    }
    QCOMPARE(FRequests.size(), 1);
    const TUserDialogRequest& notice = FRequests.first();
    QCOMPARE(notice.Title, QStringLiteral("Multimodifiers"));
    QCOMPARE(notice.Message,
             QStringLiteral("To utilize Multimodifiers, please download and install the latest firmware."));
    QCOMPARE(notice.Kind, DialogKindWarning);
    QCOMPARE(notice.ButtonCaptions, QStringList{"OK"});
    QCOMPARE(notice.ExtraButtons.first().Width, 100);
}

void TestActionMenus::presetItemsRunTheirPresets()
{
    // No key needed; the list goes before the question comes up.
    bool listOpenAtQuestion = true;
    // Agrees to each question, unlike the usual answer, so that the presets run. It refers to a
    // local variable and must not stay installed after this test.
    FHost.Dialogs.Answer = [&](const TUserDialogRequest& request) {
        FRequests << request;
        // The variable starts as true, so the check below passes only if the question was asked
        // and the list had already gone.
        listOpenAtQuestion = FMenus->pnlMenu->isVisibleTo(FWindow.get());
        return int(ModalResultYes);
    };
    FMenus->PopupLabelClick(QStringLiteral("lblFullKeypad"), FLabel);
    FMenus->lbMenuClick(1);
    QCOMPARE(FRequests.size(), 1);
    QCOMPARE(FRequests.first().Title, QStringLiteral("Insert Numeric Keypad"));
    QVERIFY(!listOpenAtQuestion);
    // The macro edit is finished before the view changes to the Fn layer, where the keypad is put.
    QCOMPARE(FHost.Calls, (QStringList{"finish", "layer 1"}));
    QCOMPARE(FDocument->UndoName(), QStringLiteral("Numeric keypad on the Fn layer"));
    QVERIFY(FService->KeyAtPosition(FService->LayerByIndex(1), 88)->IsRemapped);
    FHost.Calls.clear();
    FMenus->PopupLabelClick(QStringLiteral("lblPreHotkeys"), FLabel);
    FMenus->lbMenuClick(0);
    QCOMPARE(FRequests.last().Title, QStringLiteral("Preconfigured Hotkeys"));
    // The hotkeys preset stays on the shown layer, so a redraw takes the place of the layer
    // change.
    QCOMPARE(FHost.Calls, (QStringList{"finish", "redraw"}));
    QCOMPARE(FDocument->UndoName(), QStringLiteral("Marlowind2 Hotkeys inserted"));
    FMenus->PopupLabelClick(QStringLiteral("lblAltLayouts"), FLabel);
    FMenus->lbMenuClick(2);
    QCOMPARE(FRequests.last().Title, QStringLiteral("Alternate Layout"));
    // Puts the recording answer back, as the one above refers to a variable that ends with this
    // function.
    initTestCase();
}

void TestActionMenus::itemsAreAccessibleByText()
{
    FWindow->show();
    FHost.Selected = true;
    FMenus->PopupLabelClick(QStringLiteral("lblMedia"), FLabel);
    TActionListBox* box = FMenus->pnlMenu->lbMenu;
    QCOMPARE(box->accessibleName(), QStringLiteral("Multimedia"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box);
    QVERIFY(list);
    QStringList names;
    // A screen reader finds the rows as children of the list box, each named by its caption, in
    // the order shown.
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    QCOMPARE(names,
             (QStringList{"Volume Up", "Volume Down", "Mute", "Play/Pause", "Previous Track", "Next Track"}));
}

void TestActionMenus::inTheMainWindow()
{
    // This test brings its own main window, so the one from init is not needed.
    FWindow.reset();
    testing::TMainWindowFixture fixture;
    fixture.UseRootAsVDrive();
    TFormMain main(fixture.Session, fixture.Services);
    QVERIFY(!main.StartupFailed());
    main.show();
    TLayoutEditor* editor = main.LayoutEditor();
    // A QVERIFY inside a lambda leaves only the lambda: a missing entry is recorded as a failure
    // and the press is skipped, but the test function goes on.
    auto click = [&](const char* label) {
        TMenuAction* action = editor->ActionPanel()->ActionNamed(QString::fromLatin1(label));
        QVERIFY(action);
        QTest::mousePress(action->Label, Qt::LeftButton);
    };

    // Fn Shift from the list lands on the same key of both layers.
    editor->SelectKey(editor->FindKeyBox(30));
    QVERIFY(editor->KeySelected());
    click("lblFunctionAccess");
    QCOMPARE(main.ActionMenus()->OpenList(), TActionListId::FnAccess);
    QLabel* label = editor->ActionPanel()->ActionNamed(QStringLiteral("lblFunctionAccess"))->Label;
    // Both sides are in main window coordinates: the list's top must meet the bottom edge of the
    // label, however deep the label is nested.
    QCOMPARE(main.ActionMenus()->pnlMenu->geometry().top(),
             label->mapTo(&main, QPoint(0, label->height())).y());
    QCOMPARE(main.ActionMenus()->pnlMenu->height(), 2 * 19 + 10);
    main.ActionMenus()->lbMenuClick(1);
    QCOMPARE(main.ActionMenus()->OpenList(), TActionListId::None);
    for (int layer : {0, 1}) {
        const TKBKey* key = main.KeyService()->KeyAtPosition(main.KeyService()->LayerByIndex(layer), 30);
        QVERIFY(key->IsRemapped);
        // QCOMPARE needs the same type on both sides, hence the cast.
        QCOMPARE(int(key->RemapKey->Code), FnShiftCode);
    }
    editor->btnDoneClick();

    // Disable Key closes an open list and assigns at once.
    editor->SelectKey(editor->FindKeyBox(53));
    click("lblMedia");
    QCOMPARE(main.ActionMenus()->OpenList(), TActionListId::Multimedia);
    click("lblDisableKey");
    QCOMPARE(main.ActionMenus()->OpenList(), TActionListId::None);
    QCOMPARE(int(main.KeyService()->KeyAtPosition(main.KeyService()->LayerByIndex(0), 53)->RemapKey->Code),
             DisableKeyCode);
    editor->btnDoneClick();

    // Dvorak to the top layer while the Fn layer shows: the top layer comes into view.
    main.SelectLayer(1);
    // This question is answered by running the handler of its Top Layer button, found by caption
    // among the extra buttons.
    fixture.Services.OnRequest = [](const TUserDialogRequest& request) {
        for (const TCustomButton& button : request.ExtraButtons)
            if (button.Caption == u"Top Layer")
                button.OnClick();
    };
    click("lblAltLayouts");
    main.ActionMenus()->lbMenuClick(0);
    // Removed before saving, so later requests are not searched for that button.
    fixture.Services.OnRequest = {};
    QCOMPARE(main.KeyService()->CurrentLayer->LayerIndex, 0);
    QVERIFY(Control<TToggleSwitch>(main, "swLayerSwitch")->isChecked());
    QVERIFY(main.Document()->LayoutChanged());
    // The saved file is read back to check the assignments as they are written, not only as held
    // in memory.
    QVERIFY(main.SaveProfile(false));
    const QByteArray saved = testing::ReadAll(fixture.Layout(1));
    for (const char* line : {"[hyph]>[fnshf]\r\n", "fn [hyph]>[fnshf]\r\n", "[q]>[apos]\r\n", "[w]>[com]\r\n",
                             "[colon]>[s]\r\n"})
        QVERIFY2(saved.contains(line), line);
    // Lines starting with "fn " belong to the Fn layer. The preset was sent to the top layer only,
    // although the Fn layer was showing when it was chosen.
    QVERIFY(!saved.contains("fn [q]>[apos]"));
    // The key disabled earlier keeps its action.
    QVERIFY(saved.contains("[caps]>[null]\r\n"));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestActionMenus)
#include "test_action_menus.moc"
