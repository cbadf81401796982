// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/u_form_settings.h"

#include "session/u_const.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "session/u_session.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_main_pictures.h"
#include "ui/common/u_services.h"
#include "ui/common/u_user_dialog.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_focus_mark.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_slider.h"
#include "ui/widgets/u_toggle_switch.h"
#include "ui/widgets/u_ui_colours.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>

#include <cmath>
#include <memory>
#include <optional>

namespace quillmap {

namespace {

// Edits the global keyboard settings: active profile, macro speed, status report speed and game
// mode. FillControls copies the state file into the controls while settingsLoading is set, so that
// its own changes do not count as the user's. After that, each choice sets settingsChanged and its
// flag in FChoice, and SaveSettings takes the values from the controls and has only the flagged
// entries saved. Closing passes through done, which lets FormClose ask about unsaved changes and
// may keep the window open.
constexpr int ColumnLeft = 30;
constexpr int ColumnWidth = 270;
constexpr int CaptionTop = 46;
constexpr int SliderTop = 78;
constexpr int SliderWidth = 180;
constexpr int DisableTop = 112;
constexpr int SaveButtonSize = 46;
constexpr int ProfileCount = 9;
// Both speed scales begin at 1. The value 0 stands for a disabled speed and has no place on the
// slider; the Disable box shows it instead.
constexpr int MacroSpeedSteps = 9;
constexpr int StatusSpeedSteps = 4;

const QString SettingsSavedText = QStringLiteral("Changes will be implemented when v-Drive is closed.");

// The knob can rest between two steps. Halves round away from zero: 3.4 gives 3 and 3.5 gives 4.
// Labels, snapping and saving all use this function, so they agree on the number.
int Whole(const TSlider* slider)
{
    return int(std::lround(slider->Position()));
}

// A line that LoadStateSettings reads for the key: its lower-case form begins with the key.
bool HasStateKey(const QStringList& lines, QLatin1String key)
{
    // Only the line is put in lower case, so the key must be passed in lower case already. An
    // empty file has no keys.
    for (const QString& line : lines)
        if (AsciiLower(line).startsWith(key))
            return true;
    return false;
}

// The message dialog over this window: the dialog lets the keyboard hook loose when it closes,
// while the window below is still open.
int AskOverWindow(TServices& services, const QString& title, const QString& message, int kind,
                  const QString& checkText, int buttonFlags)
{
    // The answer is returned as it comes and can carry the bonus for a ticked check box. A caller
    // that compares it with a button code has to take the bonus off first, as FormClose does.
    return services.ShowUserDialog(title, message, kind, 0, checkText, TCustomButtons(), DefaultDialogHeight,
                                   buttonFlags);
}

QString LabelStyle(const char* colour, int pixels, bool bold)
{
    return QStringLiteral("color: %1; font-family: Tahoma; font-size: %2px; font-weight: %3; background: "
                          "transparent;")
        .arg(QString::fromLatin1(colour))
        .arg(pixels)
        .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal"));
}

QString CheckBoxStyle()
{
    return QStringLiteral(
               "QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid %1; background: "
               "%2; } QCheckBox::indicator:checked { background: %3; image: url(:/dialog_check_mark.svg); }")
        .arg(QString::fromLatin1(ColourBorder), QString::fromLatin1(ColourPanel),
             QString::fromLatin1(ColourHighlight));
}

} // namespace

// Returns an error text, empty when the save worked. Values without their flag are ignored: with
// only the profile and the game mode chosen, the mask names those two entries and neither speed is
// touched. The setters run before the save, so the file service has been given the new values even
// when the save then fails.
QString SaveChosenStateSettings(TFileService& files, const TSettingsChoice& choice)
{
    unsigned entries = 0;
    if (choice.ProfileSet) {
        files.SetProfile(choice.Profile);
        entries |= TFileService::StateProfile;
    }
    if (choice.MacroSpeedSet) {
        files.SetMacroSpeed(choice.MacroSpeed);
        entries |= TFileService::StateMacroSpeed;
    }
    if (choice.StatusPlaySpeedSet) {
        files.SetStatusPlaySpeed(choice.StatusPlaySpeed);
        entries |= TFileService::StateStatusPlaySpeed;
    }
    if (choice.GameModeSet) {
        files.SetGameMode(choice.GameMode);
        entries |= TFileService::StateGameMode;
    }
    return files.SaveStateSettings(entries);
}

void ShowSettings(TServices& services, QWidget* parent, TFileService& files,
                  std::function<bool()> vDriveCheck)
{
    const TKeyHookSuspension suspension;
    auto window = std::make_unique<TFormSettings>(services, files, parent);
    // Set before the window runs, since SaveSettings may call it at any time from then on. An
    // empty function is allowed and counts as the drive being present.
    window->VDriveCheck = std::move(vDriveCheck);
    services.RunWindow(*window);
}

TFormSettings::TFormSettings(TServices& services, TFileService& files, QWidget* parent)
    : TBaseForm(parent)
    , FServices(services)
    , FFiles(files)
{
    setObjectName(QStringLiteral("FormSettings"));
    resize(DesignWidth, DesignHeight);
    SetTitle(QStringLiteral("Settings"));
    setAccessibleName(Title());
    // The controls must exist before FormCreate, which fills them without checking for null.
    BuildControls();
    FormCreate();
}

TFormSettings::~TFormSettings() = default;

// Makes the controls in four columns, each 270 wide, starting at 30, 300, 570 and 840. The lambdas
// keep the columns alike; the caption and hint of a column also serve as accessible name and
// description, so a change to the text reaches both.
void TFormSettings::BuildControls()
{
    auto makeLabel = [this](const QString& text, const QString& name, const QString& hint) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setStyleSheet(LabelStyle(ColourText, 14, true));
        label->setToolTip(hint);
        label->setAccessibleName(text);
        return label;
    };
    auto makeSlider = [this](const QString& name, const QString& caption, const QString& hint, int maximum,
                             int left) {
        auto* slider = new TSlider(this);
        slider->setObjectName(name);
        // The scale is set before the position, so that 1 lies within it.
        slider->SetScale(1, maximum);
        slider->SetPosition(1);
        slider->setToolTip(hint);
        slider->setAccessibleName(caption);
        slider->setAccessibleDescription(hint);
        slider->setGeometry(left, SliderTop, SliderWidth, 24);
        return slider;
    };
    auto makeValue = [this](const QString& name, int left) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setStyleSheet(LabelStyle(ColourHighlight, 30, true));
        label->setAlignment(Qt::AlignCenter);
        // The number stands 8 to the right of the slider and spans 78 - 14 = 64 to 112, which is
        // where the row with the Disable box begins.
        label->setGeometry(left + SliderWidth + 8, SliderTop - 14, 44, 48);
        return label;
    };
    // Returns the box and hands its text label back through the reference, since the event filter
    // has to recognise each label by its pointer. Both get the same accessible name, because
    // "Disable" alone does not say what is disabled.
    auto makeDisable = [this](const QString& boxName, const QString& labelName, const QString& accessible,
                              int left, QLabel*& label) {
        auto* box = new QCheckBox(this);
        box->setObjectName(boxName);
        box->setAccessibleName(accessible);
        box->setStyleSheet(CheckBoxStyle());
        box->setGeometry(left, DisableTop, 20, 20);
        label = new QLabel(QStringLiteral("Disable"), this);
        label->setObjectName(labelName);
        label->setStyleSheet(LabelStyle(ColourText, 13, false));
        label->setAccessibleName(accessible);
        label->setGeometry(left + 24, DisableTop, 80, 20);
        label->setCursor(Qt::PointingHandCursor);
        // Clicks on the text arrive in eventFilter, which toggles the box beside it.
        label->installEventFilter(this);
        return box;
    };

    lblActions1 = new QLabel(QStringLiteral("Global Keyboard Settings"), this);
    lblActions1->setObjectName(QStringLiteral("lblActions1"));
    lblActions1->setStyleSheet(LabelStyle(ColourText, 16, true));
    lblActions1->setAccessibleName(lblActions1->text());
    lblActions1->setGeometry(ColumnLeft, 6, 400, 28);

    const QString profileHint = QStringLiteral("Profile currently loaded to the keyboard");
    const QString speedHint = QStringLiteral(
        "Set the macro playback speed for all macros which have not been assigned a custom speed");
    const QString statusHint = QStringLiteral(
        "Slow down the playback speed of the Status Report if the output is garbled by your PC");
    const QString gameHint = QStringLiteral("Activate Game Mode to disable the Windows key");

    int left = ColumnLeft;
    lblSliderText = makeLabel(QStringLiteral("Active Profile"), QStringLiteral("lblSliderText"), profileHint);
    lblSliderText->setGeometry(left, CaptionTop, ColumnWidth - 20, 22);
    sliderActiveProfile = makeSlider(QStringLiteral("sliderActiveProfile"), lblSliderText->text(),
                                     profileHint, ProfileCount, left);
    lblActiveProfile = makeValue(QStringLiteral("lblActiveProfile"), left);

    left += ColumnWidth;
    lblSliderText1 =
        makeLabel(QStringLiteral("Global Macro Playback Speed"), QStringLiteral("lblSliderText1"), speedHint);
    lblSliderText1->setGeometry(left, CaptionTop, ColumnWidth - 20, 22);
    sliderGlobalSpeed = makeSlider(QStringLiteral("sliderGlobalSpeed"), lblSliderText1->text(), speedHint,
                                   MacroSpeedSteps, left);
    lblMacroSpeed = makeValue(QStringLiteral("lblMacroSpeed"), left);
    chkDisableSpeed =
        makeDisable(QStringLiteral("chkDisableSpeed"), QStringLiteral("lblDisableSpeed"),
                    QStringLiteral("Disable Global Macro Playback Speed"), left, lblDisableSpeed);

    left += ColumnWidth;
    lblSliderText2 = makeLabel(QStringLiteral("Status Report Playback Speed"),
                               QStringLiteral("lblSliderText2"), statusHint);
    lblSliderText2->setGeometry(left, CaptionTop, ColumnWidth - 20, 22);
    sliderStatusReport = makeSlider(QStringLiteral("sliderStatusReport"), lblSliderText2->text(), statusHint,
                                    StatusSpeedSteps, left);
    lblStatusReport = makeValue(QStringLiteral("lblStatusReport"), left);
    chkDisableStatus =
        makeDisable(QStringLiteral("chkDisableStatus"), QStringLiteral("lblDisableStatus"),
                    QStringLiteral("Disable Status Report Playback Speed"), left, lblDisableStatus);

    left += ColumnWidth;
    lblSliderText3 = makeLabel(QStringLiteral("Game Mode"), QStringLiteral("lblSliderText3"), gameHint);
    lblSliderText3->setGeometry(left, CaptionTop, 150, 22);
    swGameMode = new TToggleSwitch(this);
    swGameMode->setObjectName(QStringLiteral("swGameMode"));
    swGameMode->SetCheckedText(QStringLiteral("On"));
    swGameMode->SetUncheckedText(QStringLiteral("Off"));
    swGameMode->setToolTip(gameHint);
    swGameMode->setAccessibleName(QStringLiteral("Game Mode"));
    swGameMode->setAccessibleDescription(gameHint);
    swGameMode->setGeometry(left, SliderTop - 4, 96, 30);
    swGameMode->setChecked(true);

    btnSave = new TPictureButton(this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    const TImageList pictures = MakeIconList({QStringLiteral("icon_save.svg")}, QSize(36, 36));
    btnSave->SetPicture(pictures[0], pictures[1]);
    btnSave->SetHint(QStringLiteral("Save Global Keyboard Settings"));
    // Placed from the right edge of the design width, with a margin of 30, and not from the column
    // position.
    btnSave->setGeometry(DesignWidth - SaveButtonSize - 30, SliderTop - 12, SaveButtonSize, SaveButtonSize);

    // Every control is reached with Tab, in the order they stand, and shows that it has the focus;
    // Space works the switch and the save button.
    swGameMode->setFocusPolicy(Qt::TabFocus);
    btnSave->setFocusPolicy(Qt::TabFocus);
    FocusMark = new TFocusMark(this);
    // Qt goes through the controls with Tab in the order they were created, not in the order of
    // this list. Moving the creation of a control above therefore changes its place in the Tab
    // order.
    for (QWidget* control :
         std::initializer_list<QWidget*>{sliderActiveProfile, sliderGlobalSpeed, chkDisableSpeed,
                                         sliderStatusReport, chkDisableStatus, swGameMode, btnSave})
        FocusMark->Track(control);

    // Connected after the starting values above are set, so those call no handler. FillControls
    // runs later with the connections in place and needs settingsLoading for that reason.
    connect(sliderActiveProfile, &TSlider::Changed, this, &TFormSettings::sliderActiveProfileChange);
    connect(sliderActiveProfile, &TSlider::MouseUp, this, &TFormSettings::sliderActiveProfileMouseUp);
    connect(sliderGlobalSpeed, &TSlider::Changed, this, &TFormSettings::sliderGlobalSpeedChange);
    connect(sliderGlobalSpeed, &TSlider::MouseUp, this, &TFormSettings::sliderGlobalSpeedMouseUp);
    connect(sliderStatusReport, &TSlider::Changed, this, &TFormSettings::sliderStatusReportChange);
    connect(sliderStatusReport, &TSlider::MouseUp, this, &TFormSettings::sliderStatusReportMouseUp);
    // The toggled signal also fires when code changes the box, unlike clicked. The handler
    // therefore runs for the changes made by FillControls, by a click on the text and by a
    // released slider.
    connect(chkDisableSpeed, &QCheckBox::toggled, this, &TFormSettings::chkDisableSpeedClick);
    connect(chkDisableStatus, &QCheckBox::toggled, this, &TFormSettings::chkDisableStatusClick);
    connect(swGameMode, &TToggleSwitch::toggled, this, &TFormSettings::swGameModeChange);
    connect(btnSave, &TPictureButton::clicked, this, &TFormSettings::btnSaveClick);
}

void TFormSettings::FormCreate()
{
    lblTitle->hide();
    FillControls();
    // Whatever filling the controls did is not a change by the user; without this, closing an
    // untouched window could ask to save.
    settingsChanged = false;
}

// Sets the design values first and then replaces them with what the state file holds. If the file
// cannot be loaded, the design values stay: profile 1, both speeds 1 and enabled, game mode on.
void TFormSettings::FillControls()
{
    settingsLoading = true;
    sliderActiveProfile->SetPosition(1);
    sliderGlobalSpeed->SetPosition(1);
    sliderStatusReport->SetPosition(1);
    chkDisableSpeed->setChecked(false);
    chkDisableStatus->setChecked(false);
    swGameMode->setChecked(true);

    // The file service keeps earlier values for keys the file lacks, so only keys that are there
    // replace the design values.
    QStringList lines;
    // Both calls return an error text, empty on success. The first fills FFiles.State with the
    // values; the second fetches the raw lines, which are needed only to see which keys the file
    // has.
    if (FFiles.LoadStateSettings().isEmpty() &&
        FFiles.LoadFile(FFiles.StateSettingsPath(), lines).isEmpty()) {
        const TStateSettings& state = FFiles.State;
        if (HasStateKey(lines, QLatin1String("startup_file")))
            sliderActiveProfile->SetPosition(state.Profile);
        // A stored 0 ticks Disable and leaves the knob at 1, so that there is a valid speed to go
        // back to. A stored 3 puts the knob at 3 and clears the box.
        auto fillSpeed = [](int value, TSlider* slider, QCheckBox* box) {
            slider->SetPosition(value != 0 ? value : 1);
            box->setChecked(value == 0);
        };
        if (HasStateKey(lines, QLatin1String("macro_speed")))
            fillSpeed(state.MacroSpeed, sliderGlobalSpeed, chkDisableSpeed);
        if (HasStateKey(lines, QLatin1String("status_play_speed")))
            fillSpeed(state.StatusPlaySpeed, sliderStatusReport, chkDisableStatus);
        if (HasStateKey(lines, QLatin1String("game_mode")))
            swGameMode->setChecked(state.GameMode);
    }
    // The box handlers return early while loading, and a box is set after its slider, so the
    // labels are refreshed here once both have their final values.
    sliderActiveProfileChange();
    RefreshSpeedLabel(sliderGlobalSpeed, chkDisableSpeed, lblMacroSpeed);
    RefreshSpeedLabel(sliderStatusReport, chkDisableStatus, lblStatusReport);
    // Only from here on do the handlers record choices, so it has to stay the last step.
    settingsLoading = false;
}

// A disabled speed shows no number and a dimmed slider, but the knob keeps its place. With the
// knob at 5, ticking the box empties the label and clearing it brings the 5 back.
void TFormSettings::RefreshSpeedLabel(TSlider* slider, QCheckBox* box, QLabel* label)
{
    const int value = Whole(slider);
    const bool disabled = value == 0 || box->isChecked();
    label->setText(disabled ? QString() : QString::number(value));
    slider->SetAccentColor(QColor(QString::fromLatin1(disabled ? ColourDimmed : ColourHighlight)));
}

void TFormSettings::sliderActiveProfileChange()
{
    lblActiveProfile->setText(QString::number(Whole(sliderActiveProfile)));
}

// Follows the knob as it moves and only updates the display; the choice is recorded on release, in
// SpeedSliderReleased.
void TFormSettings::sliderGlobalSpeedChange()
{
    RefreshSpeedLabel(sliderGlobalSpeed, chkDisableSpeed, lblMacroSpeed);
}

void TFormSettings::sliderStatusReportChange()
{
    RefreshSpeedLabel(sliderStatusReport, chkDisableStatus, lblStatusReport);
}

void TFormSettings::sliderActiveProfileMouseUp()
{
    if (settingsLoading)
        return;
    // Snaps the knob to the number the label shows, which is also the one that gets saved: 6.4
    // goes back to 6.
    sliderActiveProfile->SetPosition(Whole(sliderActiveProfile));
    // Every release counts as a choice, even one that leaves the knob on a whole number.
    settingsChanged = true;
    FChoice.ProfileSet = true;
    // The slider keeps the focus, as the two speed sliders do, so the arrow keys move it on.
    sliderActiveProfile->update();
}

// Shared by both speed sliders. The set reference is the matching flag in FChoice, so the choice
// is recorded under the right entry.
void TFormSettings::SpeedSliderReleased(TSlider* slider, QCheckBox* box, bool& set)
{
    if (settingsLoading)
        return;
    // Letting go of the slider chooses a speed, so it also ends Disable. If the box was ticked,
    // this runs its toggled handler, which sets the same flags.
    box->setChecked(false);
    slider->SetPosition(Whole(slider));
    settingsChanged = true;
    set = true;
}

void TFormSettings::sliderGlobalSpeedMouseUp()
{
    SpeedSliderReleased(sliderGlobalSpeed, chkDisableSpeed, FChoice.MacroSpeedSet);
    // Needed when the box was already clear: unticking it then emits no signal, and nothing else
    // here would refresh the label after the snap.
    sliderGlobalSpeedChange();
}

void TFormSettings::sliderStatusReportMouseUp()
{
    SpeedSliderReleased(sliderStatusReport, chkDisableStatus, FChoice.StatusPlaySpeedSet);
    sliderStatusReportChange();
}

// Ticking and clearing both count as a choice. No value is kept here, because SaveSettings reads
// the box and the slider when it saves.
void TFormSettings::chkDisableSpeedClick()
{
    if (settingsLoading)
        return;
    settingsChanged = true;
    FChoice.MacroSpeedSet = true;
    sliderGlobalSpeedChange();
}

void TFormSettings::chkDisableStatusClick()
{
    if (settingsLoading)
        return;
    settingsChanged = true;
    FChoice.StatusPlaySpeedSet = true;
    sliderStatusReportChange();
}

void TFormSettings::lblDisableSpeedClick()
{
    // The toggle emits the signal that leads to chkDisableSpeedClick, so a click on the text is
    // recorded just like one on the box.
    chkDisableSpeed->toggle();
}

void TFormSettings::lblDisableStatusClick()
{
    chkDisableStatus->toggle();
}

// Only notes that the switch was touched; its state is read when saving. Switching it on and off
// again still counts as a choice.
void TFormSettings::swGameModeChange()
{
    if (settingsLoading)
        return;
    settingsChanged = true;
    FChoice.GameModeSet = true;
}

// Returns true only when the settings were saved. With reportError this window shows the error
// itself and mutes the session's message for the time of the save; without it, no file error is
// shown from here.
bool TFormSettings::SaveSettings(bool reportError)
{
    // The copy brings the flags along, and all four values are filled in whether chosen or not, as
    // only the flagged ones are used. A ticked Disable box with the knob at 5 gives 0.
    TSettingsChoice choice = FChoice;
    choice.Profile = Whole(sliderActiveProfile);
    choice.MacroSpeed = chkDisableSpeed->isChecked() ? 0 : Whole(sliderGlobalSpeed);
    choice.StatusPlaySpeed = chkDisableStatus->isChecked() ? 0 : Whole(sliderStatusReport);
    choice.GameMode = swGameMode->isChecked();
    // Declared outside the block so that it outlives the muting, which ends at the closing brace,
    // before the drive check and any dialog below.
    QString error;
    {
        // Where this window reports the error itself, the user reads it once.
        std::optional<TErrorMessagesMuted> muted;
        if (reportError)
            muted.emplace(FFiles.Session());
        error = SaveChosenStateSettings(FFiles, choice);
    }
    // After a failure settingsChanged and FChoice are left as they are, so the user can try again
    // and closing still asks. The drive check runs for every error, also when this window does not
    // report it.
    if (!error.isEmpty()) {
        // A v-Drive that went away gets the way back offered, not a file error.
        const bool present = !VDriveCheck || VDriveCheck();
        if (present && reportError)
            AskOverWindow(FServices, QStringLiteral("Save Settings"), error, DialogKindError, QString(),
                          DialogButtonOk);
        return false;
    }
    // Has to be cleared before the window closes, or FormClose would ask about changes that are
    // already saved. Resetting FChoice makes a later save write only what is chosen after this
    // point.
    settingsChanged = false;
    FChoice = TSettingsChoice();
    if (!FFiles.HideSaveMsg) {
        const int answer =
            AskOverWindow(FServices, QStringLiteral("Settings Saved"), SettingsSavedText,
                          DialogKindInformation, QString::fromLatin1(HideNotificationText), DialogButtonOk);
        // Gets the whole answer, since the tick in the check box is part of it and would be lost
        // with the modulo that FormClose uses.
        KeepHiddenIfTicked(answer, FFiles, &TFileService::HideSaveMsg, true);
    }
    return true;
}

void TFormSettings::btnSaveClick()
{
    // Without a change the button does nothing, and the window stays open.
    if (!settingsChanged)
        return;
    // The window also stays open when the save fails. After a successful one, done finds
    // settingsChanged cleared and closes without a question.
    if (SaveSettings(false))
        done(ModalResultOk);
}

// Leaves accept as the caller set it when there is nothing to save. Otherwise Yes closes only if
// the save works, No closes and drops the changes, and any other answer, such as Cancel, keeps the
// window open.
void TFormSettings::FormClose(bool& accept)
{
    if (!settingsChanged)
        return;
    // The modulo takes off the bonus a ticked check box adds, so the rest can be compared with the
    // plain button codes.
    const int answer = AskOverWindow(FServices, QStringLiteral("Save Settings?"),
                                     QStringLiteral("Do you want to save changes?"), DialogKindQuestion,
                                     QString(), DialogButtonYes | DialogButtonNo | DialogButtonCancel) %
                       DialogCheckedBonus;
    if (answer == ModalResultYes)
        accept = SaveSettings(true);
    else
        accept = answer == ModalResultNo;
}

// Asks FormClose first and closes only if it agrees; otherwise the result is dropped and the
// window goes on. FClosing makes a second call return at once while the question or the save is
// still running, so the user is not asked twice.
void TFormSettings::done(int result)
{
    if (FClosing)
        return;
    bool accept = true;
    FClosing = true;
    FormClose(accept);
    // Cleared before the decision, so that a window kept open can be closed by a later attempt.
    FClosing = false;
    if (accept)
        TBaseForm::done(result);
}

bool TFormSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release rather than the press, whichever mouse button it was. Returning true
    // keeps the event from the label; everything else goes to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblDisableSpeed) {
            lblDisableSpeedClick();
            return true;
        }
        if (watched == lblDisableStatus) {
            lblDisableStatusClick();
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

} // namespace quillmap
