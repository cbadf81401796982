// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "formats/u_keyboard_layout.h"
#include "formats/u_profile_document.h"
#include "platform/u_keyboard_layout_name.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "ui/common/u_base_form.h"
#include "ui/common/u_key_box_layout.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_keyboard_picture.h"
#include "ui/common/u_main_pictures.h"
#include "ui/common/u_profile_list.h"
#include "ui/common/u_services.h"
#include "ui/layout/u_action_menus.h"
#include "ui/layout/u_action_panel.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/layout/u_macro_editor.h"
#include "ui/lighting/u_colour_panel.h"
#include "ui/lighting/u_effect_editor.h"
#include "ui/main/u_first_paint.h"
#include "ui/widgets/u_label_box.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_plain_look.h"
#include "ui/widgets/u_toggle_switch.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_button.h"
#include "ui/widgets/u_window_scale.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace quillmap {

namespace {

// These constants are in design coordinates. The constructor builds everything at this size, and
// TWindowScaler fits it to the screen afterwards.
constexpr int FormWidth = TFormMain::DesignSize().width();
constexpr int FormHeight = TFormMain::DesignSize().height();
constexpr int TitleBarHeight = 40;
constexpr int ProfileRowTop = 58;
constexpr int ButtonSize = 46;
constexpr int LeftColumnLeft = 24;
constexpr int LeftColumnTop = 124;
constexpr int LeftColumnWidth = 352;

// The label starts hidden, and a hidden widget takes no room in the title row, so the row closes
// up around whichever labels are shown later.
QLabel* MakeStatusLabel(const QString& name, const QString& text, const QString& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(text);
    SetTextLook(label, QColor(colour), 13, true);
    label->hide();
    return label;
}

// Makes the button without a picture. Its pair is set by the loop over HoveredObjs in the
// constructor, so a new button also needs an entry there before that loop runs.
TPictureButton* MakePictureButton(const QString& name, const QString& hint, QWidget* parent)
{
    auto* button = new TPictureButton(parent);
    button->setObjectName(name);
    button->SetHint(hint);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Our logo: a key cap with a quill stroke across it, then the program's name.
class TLogo : public QWidget {
public:
    explicit TLogo(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(190, TitleBarHeight);
        setAccessibleName(QStringLiteral("Quillmap App"));
        // Presses on the logo pass through to pnlTop, whose events the main window filters, so the
        // logo behaves as part of the title bar.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling the painter lets the numbers below stay in design coordinates whatever size the
        // window has.
        const double factor = WindowScale(this);
        p.scale(factor, factor);
        const QRectF cap(16, 9, 22, 22);
        p.setPen(QPen(QColor(ColourHighlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(cap, 5, 5);
        QPainterPath quill;
        // The two curves run from the nib at (21, 27) to the tip at (36, 11) and back, which
        // closes the shape for the fill.
        quill.moveTo(21, 27);
        quill.cubicTo(24, 18, 30, 13, 36, 11);
        quill.cubicTo(32, 17, 28, 22, 21, 27);
        p.setBrush(QColor(ColourText));
        p.setPen(Qt::NoPen);
        p.drawPath(quill);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(15);
        font.setBold(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        p.setFont(font);
        p.setPen(QColor(ColourText));
        p.drawText(QRectF(48, 0, 190 - 48, TitleBarHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("QUILLMAP"));
    }
};

// The line names the keyboard's Quillmap key twice; the key's picture is drawn into the gaps the
// text leaves for it, at the size of the line's font.
class TBottomLine : public QLabel {
public:
    TBottomLine(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
    }

protected:
    // The base class draws the text first, then the key goes into each gap. The position is worked
    // out from the text's width on the assumption that the label is centred, so this has to change
    // together with the alignment set in BuildLowerBand.
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        const QFontMetrics metrics(font());
        const QString caption = text();
        // Must match the run of six blanks in the caption; with a different number of blanks the
        // search below finds no gap and no key is drawn.
        const QString gap(6, QLatin1Char(' '));
        const QRect area = contentsRect();
        // With an ascent of 13 and a descent of 3 this gives 13 + 1 = 14, so the key is about as
        // tall as the text.
        const int side = metrics.ascent() + metrics.descent() / 2;
        const int textLeft = area.left() + (area.width() - metrics.horizontalAdvance(caption)) / 2;
        const QPixmap key = SvgPixmap(QStringLiteral(":/quillmap_key.svg"), QSize(side, side));
        QPainter painter(this);
        qsizetype from = 0;
        for (int k = 0; k < 2; ++k) {
            const qsizetype open = caption.indexOf(QLatin1Char('(') + gap, from);
            if (open < 0)
                break;
            // The bracket is included in the measured part, so left is where the blanks begin. A
            // 14 wide key in a 24 wide gap is then moved on by 5 to sit in its middle.
            const int left = textLeft + metrics.horizontalAdvance(caption.left(open + 1));
            painter.drawPixmap(left + (metrics.horizontalAdvance(gap) - side) / 2,
                               area.top() + (area.height() - side) / 2, key);
            // Starting after the bracket just handled makes the second pass find the second gap
            // and not the first one again.
            from = open + 1;
        }
    }
};

} // namespace

TFormMain::TFormMain(TSession& session, TServices& services, QWidget* parent)
    : QWidget(parent)
    , FSession(session)
    , FServices(services)
{
    setObjectName(QStringLiteral("FormMain"));
    // The system draws no frame, so moving, minimising, maximising and closing all depend on the
    // title bar built here.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Quillmap App-Marlowind"));
    setAccessibleName(QStringLiteral("Quillmap App"));
    // Done before anything is built, so a message shown during construction already has this
    // window to open over.
    FServices.SetMainWindow(this);

    BuildTitleBar();
    if (FSession.DebugMode) {
        lblDebugMode->show();
        TraceMessage(FSession, QStringLiteral("Main form loading"));
    }
    resize(FormWidth, FormHeight);

    // These objects must exist before BuildProfileRow: it shows the profile picture, which calls
    // ShowUnsavedMark, and that reads FDocument. The document in turn is built on the key service.
    FKeyService = std::make_unique<TBaseKeyService>();
    FKeyService->SetKeyboardLayout(KeyboardLayoutForId(KeyboardLayoutName()));
    FFileService = std::make_unique<TFileService>(FSession);
    FDocument = new TProfileDocument(*FKeyService, this);

    BuildProfileRow();
    BuildHistoryButtons();
    BuildHistoryButton();
    BuildLeftColumn();
    BuildKeyboard();
    BuildLowerBand();
    BuildProfileList();
    WatchScreen();
    // Every picture button shows its pair from its image list: normal, and highlighted under the pointer.
    for (const THoveredObj& object : HoveredObjs)
        object.Button->SetPicture((*object.Images)[object.NormalIndex],
                                  (*object.Images)[object.HighlightedIndex]);

    // The timer is only prepared here, not started.
    CheckVDriveTmr = new QTimer(this);
    CheckVDriveTmr->setObjectName(QStringLiteral("CheckVDriveTmr"));
    CheckVDriveTmr->setInterval(CheckVDriveIntervalMs);
    connect(CheckVDriveTmr, &QTimer::timeout, this, &TFormMain::CheckVDriveTmrTimer);
    // The layout editor works on controls the Build methods made, so the left column and the
    // keyboard must be complete before these pointers are copied.
    TLayoutEditorPlaces places;
    places.KeyBoxes = &KeyBoxes;
    places.Window = this;
    places.ActionParent = pnlLayout;
    places.KeyboardLayout = imgKeyboardLayout;
    places.KeyboardPicture = imgKeyboardBack;
    places.LayerSwitch = swLayerSwitch;
    places.Done = btnDone;
    places.Cancel = btnCancel;
    places.ResetKey = btnResetKey;
    FLayoutEditor = new TLayoutEditor(*this, places, *FKeyService, *FFileService);
    // The editor is given a function and not a macro editor, because BuildMacroEditor itself needs
    // FLayoutEditor, which has only just been assigned. FMacroEditor is asked when the function is
    // called.
    FLayoutEditor->SetMacroEditorSource([this] { return FMacroEditor.Get(); });
    // Needs both lblMacroInfo from BuildLowerBand and the action panel of the layout editor.
    PlaceMacroCounter();
    // The menus take the layout editor in their constructor, so the editor can only learn of them
    // afterwards, through SetActionMenus.
    FActionMenus = new TActionMenus(*this, *FLayoutEditor, *FKeyService, *FFileService, this);
    FLayoutEditor->SetActionMenus(FActionMenus);
    FKeyboardHook = new TKeyHook(*FKeyService, this, this);
    // Shortcuts get each captured key first; only a code that HandleShortcutKey does not take goes
    // on to the layout editor. The dispatcher is set before Install so that no key can arrive
    // without one.
    FKeyboardHook->SetDispatcher([this](int code, const QString& state) {
        if (!HandleShortcutKey(code))
            FLayoutEditor->DispatchCapturedKey(code, state);
    });
    FKeyboardHook->Install();
    WatchFirstActivation();

    WatchLightingTab();
    // Everything is built in design coordinates; from here on the scaler fits them to the screen.
    FScaler = new TWindowScaler(this, QSize(FormWidth, FormHeight), false);
    // Without a primary screen the window keeps its design size and default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        PlaceOnScreen(area, area.topLeft(), FMaximized);
        // The size is read after PlaceOnScreen, so the centring uses whatever size that left. A
        // 1200 by 800 window in a 1920 by 1040 area at the origin goes to (360, 120).
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), area).topLeft());
    }
    // Comes last, when the editors, the key hook and the scaler can all be used.
    StartSession();
}

TFormMain::~TFormMain()
{
    // The window itself closes only after its members are gone, and a colour field losing the
    // focus then would apply its typing to them: typing never applied goes with the window.
    if (FLightingEditor) {
        FLightingEditor->EffectPanel()->DropPendingEdit();
        FLightingEditor->BasePanel()->DropPendingEdit();
    }
}

void TFormMain::BuildTitleBar()
{
    // pnlTop spans the full width and sends its events through this window's event filter, which
    // is how the bar's mouse events are seen here.
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setGeometry(0, 0, FormWidth, TitleBarHeight);
    pnlTop->installEventFilter(this);

    auto* row = new QHBoxLayout(pnlTop);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    row->addWidget(new TLogo(pnlTop));
    // The stretch takes all spare width, which keeps the logo at the left and pushes the labels
    // and window buttons to the right.
    row->addStretch(1);

    lblDebugMode = MakeStatusLabel(QStringLiteral("lblDebugMode"), QStringLiteral("DEBUG MODE"),
                                   QStringLiteral("#E0A030"), pnlTop);
    lblVDriveOk = MakeStatusLabel(QStringLiteral("lblVDriveOk"), QStringLiteral("v-Drive Connected"),
                                  QString::fromLatin1(ColourHighlight), pnlTop);
    lblVDriveError =
        MakeStatusLabel(QStringLiteral("lblVDriveError"), QStringLiteral("v-Drive Not Connected"),
                        QStringLiteral("#E05A4A"), pnlTop);
    lblDemoMode = MakeStatusLabel(QStringLiteral("lblDemoMode"), QStringLiteral("Demo Mode"),
                                  QStringLiteral("#E0A030"), pnlTop);
    for (QLabel* label : {lblDebugMode, lblVDriveOk, lblVDriveError, lblDemoMode})
        row->addWidget(label);
    row->addSpacing(24);

    btnMinimize = new TWindowButton(TWindowButton::TGlyph::Minimize, pnlTop);
    btnMaximize = new TWindowButton(TWindowButton::TGlyph::Maximize, pnlTop);
    btnClose = new TWindowButton(TWindowButton::TGlyph::Close, pnlTop);
    btnMinimize->setObjectName(QStringLiteral("btnMinimize"));
    btnMaximize->setObjectName(QStringLiteral("btnMaximize"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnMinimize->setToolTip(QStringLiteral("Minimize"));
    btnClose->setToolTip(QStringLiteral("Close"));
    row->setSpacing(0);
    for (TWindowButton* button : {btnMinimize, btnMaximize, btnClose}) {
        button->setFixedSize(46, TitleBarHeight);
        button->setAccessibleName(button->toolTip());
        row->addWidget(button);
    }
    RefreshMaximizeButton();
    connect(btnMinimize, &TWindowButton::clicked, this, &TFormMain::btnMinimizeClick);
    connect(btnMaximize, &TWindowButton::clicked, this, &TFormMain::btnMaximizeClick);
    connect(btnClose, &TWindowButton::clicked, this, &TFormMain::btnCloseClick);
}

void TFormMain::BuildProfileRow()
{
    // The lists start with null pictures that ProfilePicture fills one by one. They need their
    // full length before ShowProfilePicture below, because it indexes into them.
    imgListProfileDefault.resize(ProfilePictureCount);
    imgListProfileHover.resize(ProfilePictureCount);
    imgProfile = new TPictureButton(this);
    imgProfile->setObjectName(QStringLiteral("imgProfile"));
    imgProfile->SetHint(QStringLiteral("Select a Profile"));
    imgProfile->setGeometry(LeftColumnLeft, ProfileRowTop, ProfilePictureWidth, ProfilePictureHeight);
    imgProfile->setCursor(Qt::PointingHandCursor);
    // This runs before btnSave is made, which is why ShowUnsavedMark tests that pointer.
    ShowProfilePicture(false);
    connect(imgProfile, &TPictureButton::clicked, this, &TFormMain::imgProfileClick);

    const QSize iconSize(ButtonSize, ButtonSize);
    // Each file yields two pictures in the list, normal then highlighted, so file number k is
    // found at 2k and 2k + 1. The pairs given to HoveredObjs rely on that order.
    imgListSave =
        MakeIconList({QStringLiteral("icon_save.svg"), QStringLiteral("icon_save_as.svg")}, iconSize);
    imgListSettings = MakeIconList({QStringLiteral("icon_settings.svg"), QStringLiteral("icon_import.svg"),
                                    QStringLiteral("icon_firmware.svg"), QStringLiteral("icon_export.svg"),
                                    QStringLiteral("icon_diagnostic.svg"), QStringLiteral("icon_help.svg"),
                                    QStringLiteral("icon_print.svg")},
                                   iconSize);

    btnSave = MakePictureButton(QStringLiteral("btnSave"), QStringLiteral("Save changes to Profile"), this);
    btnSaveAs = MakePictureButton(QStringLiteral("btnSaveAs"),
                                  QStringLiteral("Save this Profile to a new position"), this);
    btnSave->move(LeftColumnLeft + ProfilePictureWidth + 14, ProfileRowTop);
    btnSaveAs->move(btnSave->x() + ButtonSize + 6, ProfileRowTop);
    // Each entry keeps the address of its image list, so the lists have to be members that live as
    // long as the entries.
    HoveredObjs << THoveredObj{btnSave, 0, 1, &imgListSave} << THoveredObj{btnSaveAs, 2, 3, &imgListSave};

    btnSettings = MakePictureButton(QStringLiteral("btnSettings"),
                                    QStringLiteral("Customize Global Keyboard Settings"), this);
    btnImport = MakePictureButton(QStringLiteral("btnImport"),
                                  QStringLiteral("Import a Layout or Lighting Effect"), this);
    btnFirmware =
        MakePictureButton(QStringLiteral("btnFirmware"), QStringLiteral("Check for firmware updates"), this);
    btnExport = MakePictureButton(QStringLiteral("btnExport"),
                                  QStringLiteral("Export a Layout or Lighting Effect"), this);
    btnDiagnostic = MakePictureButton(QStringLiteral("btnDiagnostic"),
                                      QStringLiteral("Export diagnostic files for tech support"), this);
    btnHelp = MakePictureButton(QStringLiteral("btnHelp"), QStringLiteral("Get help"), this);
    btnSheet =
        MakePictureButton(QStringLiteral("btnSheet"), QStringLiteral("Print or export this profile"), this);
    // Image-list pair order differs from the on-screen order.
    const QVector<TPictureButton*> settingsPairs{btnSettings,   btnImport, btnFirmware, btnExport,
                                                 btnDiagnostic, btnHelp,   btnSheet};
    // btnFirmware is third here and so gets pictures 4 and 5, although it stands fourth on the
    // screen. A new button has to be added at the matching place in imgListSettings and in both
    // vectors.
    for (int k = 0; k < settingsPairs.size(); ++k)
        HoveredObjs << THoveredObj{settingsPairs[k], 2 * k, 2 * k + 1, &imgListSettings};
    const QVector<TPictureButton*> onScreen{btnSettings,   btnImport, btnExport, btnFirmware,
                                            btnDiagnostic, btnHelp,   btnSheet};
    // Right-aligned: seven buttons at a step of 52 take 364, and the final 6 gives back the gap
    // after the last one. The row therefore ends exactly LeftColumnLeft short of the window's
    // right edge.
    int x = FormWidth - LeftColumnLeft - onScreen.size() * (ButtonSize + 6) + 6;
    for (TPictureButton* button : onScreen) {
        button->move(x, ProfileRowTop);
        x += ButtonSize + 6;
    }

    connect(btnSave, &TPictureButton::clicked, this, &TFormMain::btnSaveClick);
    connect(btnSaveAs, &TPictureButton::clicked, this, &TFormMain::btnSaveAsClick);
    connect(btnSettings, &TPictureButton::clicked, this, &TFormMain::btnSettingsClick);
    connect(btnImport, &TPictureButton::clicked, this, &TFormMain::btnImportClick);
    connect(btnExport, &TPictureButton::clicked, this, &TFormMain::btnExportClick);
    connect(btnFirmware, &TPictureButton::clicked, this, &TFormMain::btnFirmwareClick);
    connect(btnDiagnostic, &TPictureButton::clicked, this, &TFormMain::btnDiagnosticClick);
    connect(btnHelp, &TPictureButton::clicked, this, &TFormMain::btnHelpClick);
    connect(btnSheet, &TPictureButton::clicked, this, &TFormMain::btnSheetClick);
}

void TFormMain::BuildLeftColumn()
{
    pnlProfile = new QWidget(this);
    pnlProfile->setObjectName(QStringLiteral("pnlProfile"));
    pnlProfile->setGeometry(LeftColumnLeft, LeftColumnTop, LeftColumnWidth, FormHeight - LeftColumnTop - 60);

    // Each tab button gets half of the column, 352 / 2 = 176.
    const int tabWidth = LeftColumnWidth / 2;
    pnlLayoutBtn = new TPictureButton(QStringLiteral("Layout"), pnlProfile);
    pnlLightingBtn = new TPictureButton(QStringLiteral("Lighting"), pnlProfile);
    pnlLayoutBtn->setObjectName(QStringLiteral("pnlLayoutBtn"));
    pnlLightingBtn->setObjectName(QStringLiteral("pnlLightingBtn"));
    pnlLayoutBtn->setGeometry(0, 0, tabWidth, 42);
    pnlLightingBtn->setGeometry(tabWidth, 0, tabWidth, 42);
    for (TPictureButton* tab : {pnlLayoutBtn, pnlLightingBtn}) {
        tab->SetFontColor(Qt::white);
        tab->SetHighlightColor(QColor(0x3C, 0x3C, 0x3C));
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(16);
        font.setBold(true);
        tab->setFont(font);
    }
    connect(pnlLayoutBtn, &TPictureButton::clicked, this, [this] { TopMenuClick(TMainTab::Layout); });
    connect(pnlLightingBtn, &TPictureButton::clicked, this, [this] { TopMenuClick(TMainTab::Lighting); });

    pnlProfileOptions = new QWidget(pnlProfile);
    pnlProfileOptions->setObjectName(QStringLiteral("pnlProfileOptions"));
    pnlProfileOptions->setGeometry(0, 52, LeftColumnWidth, 44);
    swLayerSwitch = new TToggleSwitch(pnlProfileOptions);
    swLayerSwitch->setObjectName(QStringLiteral("swLayerSwitch"));
    swLayerSwitch->SetCheckedText(QStringLiteral("Top"));
    swLayerSwitch->SetUncheckedText(QStringLiteral("Fn"));
    swLayerSwitch->setToolTip(QStringLiteral("Toggle Keyboard Layers"));
    swLayerSwitch->setAccessibleName(swLayerSwitch->toolTip());
    swLayerSwitch->setGeometry(6, 7, 96, 30);
    // Starts on "Top". This happens before the layout editor is given the switch, so it does not
    // see this as a change by the user.
    swLayerSwitch->setChecked(true);

    imgListMiniIcons =
        MakeIconList({QStringLiteral("icon_done.svg"), QStringLiteral("icon_cancel.svg"),
                      QStringLiteral("icon_reset_key.svg"), QStringLiteral("icon_reset_all.svg")},
                     QSize(36, 36));
    btnDone = MakePictureButton(QStringLiteral("btnDone"), QStringLiteral("Accept current changes"),
                                pnlProfileOptions);
    btnCancel = MakePictureButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel current changes"),
                                  pnlProfileOptions);
    btnResetKey = MakePictureButton(QStringLiteral("btnResetKey"),
                                    QStringLiteral("Reset current key to default value"), pnlProfileOptions);
    btnResetAll = MakePictureButton(QStringLiteral("btnResetAll"), QStringLiteral("Reset layout to default"),
                                    pnlProfileOptions);
    // Four steps of 42 are taken from 352, so the buttons stand at 184, 226, 268 and 310 and the
    // last one ends at 350.
    int x = LeftColumnWidth - 4 * 42;
    int k = 0;
    for (TPictureButton* button : {btnDone, btnCancel, btnResetKey, btnResetAll}) {
        // Replaces the 46 by 46 size that MakePictureButton gave them.
        button->setFixedSize(40, 40);
        button->move(x, 2);
        x += 42;
        // The buttons are listed in the order of imgListMiniIcons, so k picks the pair:
        // btnResetKey, with k = 2, gets pictures 4 and 5.
        HoveredObjs << THoveredObj{button, 2 * k, 2 * k + 1, &imgListMiniIcons};
        ++k;
    }
    // Only this button is connected here. The other three are handed to the layout editor through
    // TLayoutEditorPlaces.
    connect(btnResetAll, &TPictureButton::clicked, this, &TFormMain::btnResetAllClick);

    // The action panel of the Layout tab; the layout editor fills it.
    pnlLayout = new QWidget(pnlProfile);
    pnlLayout->setObjectName(QStringLiteral("pnlLayout"));
    pnlLayout->setGeometry(0, 106, LeftColumnWidth, pnlProfile->height() - 106);

    // The Lighting tab's panel; its effect list is filled by the lighting editor.
    pnlLighting = new QWidget(pnlProfile);
    pnlLighting->setObjectName(QStringLiteral("pnlLighting"));
    // The same rectangle as pnlLayout: the two panels share one place, and the Lighting one starts
    // hidden.
    pnlLighting->setGeometry(0, 106, LeftColumnWidth, pnlProfile->height() - 106);
    pnlLighting->hide();
}

void TFormMain::BuildKeyboard()
{
    // Creation order is stacking order among siblings: the picture lies lowest, the two tab
    // surfaces above it and the key boxes on top. Creating them in another order would change
    // which widget gets the mouse.
    imgKeyboardBack = new TKeyboardPicture(this);
    imgKeyboardBack->setObjectName(QStringLiteral("imgKeyboardBack"));
    imgKeyboardLayout = new QWidget(this);
    imgKeyboardLayout->setObjectName(QStringLiteral("imgKeyboardLayout"));
    imgKeyboardLayout->setToolTip(QStringLiteral("Select a key to begin Programming"));
    imgKeyboardLighting = new QWidget(this);
    imgKeyboardLighting->setObjectName(QStringLiteral("imgKeyboardLighting"));
    imgKeyboardLighting->setToolTip(QStringLiteral("Select a Lighting Effect to begin"));
    for (QWidget* picture : {imgKeyboardLayout, imgKeyboardLighting}) {
        // Both surfaces copy the geometry the picture already has after its construction; nothing
        // here sets it.
        picture->setGeometry(imgKeyboardBack->geometry());
        picture->setAccessibleName(picture->toolTip());
    }
    imgKeyboardLighting->hide();

    const auto& places = KeyBoxPlaces();
    for (int i = 0; i < KeyBoxCount; ++i) {
        // The boxes are children of the window, not of the picture, so the rectangles from
        // KeyBoxPlaces are window coordinates.
        auto* box = new TLabelBox(this);
        box->setObjectName(QString::fromLatin1(places[size_t(i)].Name));
        // The index equals the box's position in KeyBoxes and in KeyBoxPlaces, so the three can be
        // looked up with the same number.
        box->SetIndex(i);
        box->SetBackColor(NoColour);
        box->setGeometry(places[size_t(i)].Rect);
        KeyBoxes << box;
    }
}

void TFormMain::BuildLowerBand()
{
    // The macro counter sits on the Macro row of the action panel once the layout editor has built it.
    lblMacroInfo = new QLabel(this);
    lblMacroInfo->setObjectName(QStringLiteral("lblMacroInfo"));
    SetTextLook(lblMacroInfo, QColor(ColourHighlight), 13, true);
    lblMacroInfo->setToolTip(
        QStringLiteral("Each layout can store %1 total macro characters and up to %2 macros")
            .arg(LayoutMacroUnitLimit)
            .arg(MacroCountLimit));
    lblMacroInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblMacroInfo->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblFileNotice = new QLabel(this);
    lblFileNotice->setObjectName(QStringLiteral("lblFileNotice"));
    SetTextLook(lblFileNotice, QColor(0xE0, 0xA0, 0x40), 13, false);
    lblFileNotice->setAlignment(Qt::AlignCenter);
    lblFileNotice->setGeometry(0, FormHeight - 58, FormWidth, 20);
    // Hidden until there is a notice to show; its strip is reserved above the bottom line.
    lblFileNotice->hide();

    // The bottom line, with the keyboard's Quillmap key drawn into the two gaps.
    lblBottomInfo = new TBottomLine(
        QStringLiteral("Keyboard does not update dynamically. Save changes then Refresh (      "
                       "+ Profile) or disconnect v-Drive (      + F8) to implement."),
        this);
    lblBottomInfo->setObjectName(QStringLiteral("lblBottomInfo"));
    // The drawn key has no text, so the accessible name spells it out where the visible caption
    // has only blanks.
    lblBottomInfo->setAccessibleName(
        QStringLiteral("Keyboard does not update dynamically. Save changes then Refresh "
                       "(Quillmap + Profile) or disconnect v-Drive (Quillmap + F8) to "
                       "implement."));
    SetTextLook(lblBottomInfo, QColor(0x8C, 0x8C, 0x8C), 13, false);
    // TBottomLine computes the place of its pictures for centred text, so another alignment would
    // put the keys beside their gaps.
    lblBottomInfo->setAlignment(Qt::AlignCenter);
    // Below the lower band, which the open macro editor fills down to 825.
    lblBottomInfo->setGeometry(0, FormHeight - 22, FormWidth, 20);
}

TMacroEditor* TFormMain::BuildMacroEditor()
{
    // The new editor is a child of this window, which deletes it. FLayoutEditor must already
    // exist, as it is passed by reference and then told about the editor.
    auto* editor = new TMacroEditor(*FKeyService, *FFileService, *this, *FLayoutEditor, this);
    pnlMacro = editor;
    lblMacroEditor = editor->lblMacroEditor;
    FLayoutEditor->SetMacroEditor(editor);
    // Built after the window was scaled, it is scaled like the rest.
    if (FScaler)
        FScaler->ScaleNewControls();
    return editor;
}

void TFormMain::PlaceMacroCounter()
{
    // The counter behaves like the Macro label: it lets clicks and hovering through to it.
    if (TMenuAction* macro = FLayoutEditor->ActionPanel()->ActionNamed(QStringLiteral("lblMacro"))) {
        // Adding the counter to a layout on the Macro label makes it that label's child, so it
        // moves, hides and scales with the row. The stretch holds it at the right, 12 from the
        // edge. If no such action is found, the counter stays a child of the window.
        auto* row = new QHBoxLayout(macro->Label);
        row->setContentsMargins(0, 0, 12, 0);
        row->addStretch(1);
        row->addWidget(lblMacroInfo);
    }
}

void TFormMain::BuildProfileList()
{
    pnlSelectProfile = new QWidget(this);
    pnlSelectProfile->setObjectName(QStringLiteral("pnlSelectProfile"));
    lbProfile = new TProfileList(pnlSelectProfile);
    // Tall enough for nine rows, one for each profile number, plus 2 pixels. Only the size is set
    // here, not the position.
    pnlSelectProfile->resize(ProfilePictureWidth, 9 * TProfileList::ItemHeight + 2);
    lbProfile->setGeometry(pnlSelectProfile->rect());
    pnlSelectProfile->hide();
    connect(lbProfile, &TProfileList::ItemClicked, this, &TFormMain::lbProfileClick);
    // The list also closes when the pointer leaves it, without a choice being made.
    connect(lbProfile, &TProfileList::PointerLeft, this, &TFormMain::CloseProfileList);
}

void TFormMain::ShowProfilePicture(bool highlighted)
{
    // A hand-edited start-up profile outside 1 to 9 shows the plain "PROFILE" picture.
    const int index = FProfileNumber >= 1 && FProfileNumber <= 9 ? FProfileNumber : 0;
    // The second picture is the one shown under the pointer, so it is highlighted in both cases;
    // the argument only affects the resting picture.
    imgProfile->SetPicture(ProfilePicture(index, highlighted), ProfilePicture(index, true));
    imgProfile->SetHint(index == 0 ? QStringLiteral("PROFILE") : QStringLiteral("PROFILE %1").arg(index));
    // The mark's position depends on the width of the number's text, so it has to be set again
    // whenever the profile changes.
    ShowUnsavedMark();
}

// Call this after anything that may change whether the layout or the lighting differs from what is
// saved; it both sets and clears the marks.
void TFormMain::ShowUnsavedMark()
{
    const bool unsaved = FDocument->LayoutChanged() || FDocument->LightingChanged();
    // The same fallback to 0 as in ShowProfilePicture, so the mark is measured against the text
    // really shown. Its position is a fraction of the picture's size: 10 units past the end of the
    // text, at half height.
    const int index = FProfileNumber >= 1 && FProfileNumber <= 9 ? FProfileNumber : 0;
    // The dot follows the text ("PROFILE 3 •"); the accessible name stays the text alone.
    imgProfile->SetMark(unsaved, QPointF((ProfileTextRight(index) + 10) / ProfilePictureWidth, 0.5));
    const QString description = unsaved ? QStringLiteral("Unsaved changes") : QString();
    // With nothing unsaved the description is empty, which removes the earlier text.
    imgProfile->setAccessibleDescription(description);
    // The save button comes after the profile picture while the window is built.
    if (btnSave) {
        btnSave->SetMark(unsaved);
        btnSave->setAccessibleDescription(description);
    }
}

const QPixmap& TFormMain::ProfilePicture(int index, bool highlighted)
{
    // A picture is made at its first use and kept, so profiles never shown cost nothing. The index
    // is not checked here and must lie inside the lists. The returned reference points into the
    // list and holds until that list is resized or replaced.
    QPixmap& picture = (highlighted ? imgListProfileHover : imgListProfileDefault)[index];
    if (picture.isNull())
        picture = MakeProfilePicture(index, highlighted);
    return picture;
}

// This only disables; nothing here turns the controls back on. btnHelp, btnSheet and the two tabs
// are not in the list, so they keep working.
void TFormMain::SetDemoControls()
{
    // Revert and the history read the v-Drive too: there is nothing for them in demo mode.
    for (QWidget* control :
         std::initializer_list<QWidget*>{imgProfile, btnSave, btnSaveAs, btnRevert, btnHistory, btnSettings,
                                         btnImport, btnExport, btnFirmware, btnDiagnostic})
        control->setEnabled(false);
}

void TFormMain::paintEvent(QPaintEvent* event)
{
    // The background: a quiet dark gradient, a darker title bar and a border. The gradient runs
    // from top to bottom only: a narrow strip of it is drawn once per height and tiled, since the
    // lighting preview repaints the keyboard area many times a second, and a picture of the whole
    // window would hold megabytes.
    constexpr int StripWidth = 64;
    const qreal ratio = devicePixelRatioF();
    // The strip is rebuilt when the height or the pixel ratio changes, as its size is in device
    // pixels: at ratio 2 and a height of 900 it is 128 by 1800. A change of width alone keeps it.
    if (FBackground.isNull() || FBackground.size() != QSize(StripWidth, height()) * ratio) {
        FBackground = QPixmap(QSize(StripWidth, height()) * ratio);
        // Set before the painter is opened, so the gradient and the fill below can use logical
        // coordinates.
        FBackground.setDevicePixelRatio(ratio);
        QPainter strip(&FBackground);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0.0, QColor(0x1F, 0x1F, 0x1F));
        gradient.setColorAt(1.0, QColor(ColourBackground));
        strip.fillRect(QRect(0, 0, StripWidth, height()), gradient);
    }
    QPainter painter(this);
    // Only this part is redrawn. The tile offset makes it line up with the rest: for a part at
    // (200, 300) the strip is read from (200 % 64, 300) = (8, 300), just as a full repaint would
    // have it.
    const QRect dirty = event->rect();
    painter.drawTiledPixmap(dirty, FBackground,
                            QPoint(dirty.left() % StripWidth, 0) + QPoint(0, dirty.top()));
    // Maximised, the design is centred in the window; the title bar still runs along its top.
    const double factor = WindowScale(this);
    // When the scaled design is 80 shorter than the window and the factor is 1.25, the bar ends at
    // 40 + 50 = 90. In a window of exactly the design's size the first term is 0.
    const int titleBottom = (height() - qRound(FormHeight * factor)) / 2 + qRound(TitleBarHeight * factor);
    painter.fillRect(QRect(0, 0, width(), titleBottom), QColor(0x14, 0x14, 0x14));
    painter.fillRect(QRect(0, titleBottom, width(), 1), QColor(ColourDimmed));
    painter.setPen(QColor(ColourBorder));
    // A one pixel outline is drawn on the pixels just past a rectangle's right and bottom, so one
    // is taken off to keep it inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The start-up benchmark measures the time to this first paint.
    EndAfterFirstPaint();
}

void TFormMain::mousePressEvent(QMouseEvent* event)
{
    // The background moves the window like the title line does.
    if (event->button() == Qt::LeftButton)
        TopMouseDown(event->globalPosition().toPoint());
    // Runs for a press of any button, while only the left one starts a move.
    imgBackgroundClick();
    QWidget::mousePressEvent(event);
}

// A click on empty background ends whatever is open: the profile list, then the layout editor's
// key selection handling, then typing in a colour field.
void TFormMain::imgBackgroundClick()
{
    if (FProfileListMode != 0)
        CloseProfileList();
    // Called whichever tab is shown; the lighting editor below may not exist yet and is tested
    // first.
    FLayoutEditor->imgKeyboardLayoutClick();
    if (FLightingEditor)
        FLightingEditor->LeaveColourFields();
}

void TFormMain::ResetHookKeys()
{
    // The hook is made late in the constructor, so a call that comes earlier does nothing.
    if (FKeyboardHook)
        FKeyboardHook->ResetKeys();
}

QRect TFormMain::KeyboardArea() const
{
    // Taken through DesignGeometry because the widget's own geometry changes once the scaler has
    // fitted the window to the screen.
    return DesignGeometry(imgKeyboardBack);
}

} // namespace quillmap
