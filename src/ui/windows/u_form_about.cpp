// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/u_form_about.h"

#include "session/u_const.h"
#include "session/u_web_addresses.h"
#include "ui/common/u_key_hook.h"
#include "ui/common/u_services.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace quillmap {

namespace {

// Builds and runs the Help window: version labels, a painted logo button, a list of shortcuts and
// a row of link buttons. ShowHelp creates the window, whose constructor makes the controls in
// FormCreate and places them in FormResize; the firmware text follows through SetFirmwareVersions
// before the window runs. ShortcutHelp and ShortcutHelpNote feed both the visible table and the
// text for screen readers, so one edit changes both. Clicks on the logo and the link buttons end
// in FServices, which is handed the address of the page to open.
constexpr int TextFontPixels = 13;
constexpr int TitleTop = 14;
constexpr int LineHeight = 20;
constexpr int SideMargin = 10;
constexpr int ButtonGap = 8;
constexpr int BottomMargin = 10;
constexpr int ReadManualWidth = 107;
constexpr int RequestSupportWidth = 150;
constexpr int WatchTutorialWidth = 107;

constexpr int ShortcutsGap = 6;
constexpr int ShortcutsFontPixels = 12;
constexpr int ShortcutsKeyColumn = 100;

// The maker's logo, our own drawing: three rising bars in a ring, a click leads to the home page.
class TMakerLogo : public QAbstractButton {
public:
    // The logo takes mouse clicks but no keyboard focus, so the Tab key passes it by. The button
    // has no caption, which is why the tooltip text doubles as its accessible name.
    explicit TMakerLogo(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Home page"));
        setAccessibleName(toolTip());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent(QString::fromLatin1(ColourHighlight));
        const QColor text(QString::fromLatin1(ColourText));
        // The smaller dimension less 24 leaves a margin of 12 around the ring, half of whose 6
        // pixel pen falls outside the rectangle. At the full 290 by 175 the side is 151, and the
        // ring stays round and centred whatever the proportions of the widget.
        const qreal side = qMin(width(), height()) - 24.0;
        const QRectF ring((width() - side) / 2, (height() - side) / 2, side, side);
        p.setPen(QPen(accent, 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        const qreal barWidth = side / 8;
        const qreal base = ring.bottom() - side / 4;
        for (int i = 0; i < 3; ++i) {
            const qreal barHeight = side * (0.22 + 0.14 * i);
            // The offsets centre the group: the first bar starts 1.8 bar widths left of the
            // middle, and the third ends at -1.8 + 2.6 + 1 = 1.8 bar widths to the right. With a
            // side of 151 the bars are about 19 wide and 33, 54 and 76 high, standing on a common
            // base line.
            const QRectF bar(ring.center().x() - 1.8 * barWidth + i * 1.3 * barWidth, base - barHeight,
                             barWidth, barHeight);
            QPainterPath path;
            path.addRoundedRect(bar, 3, 3);
            p.fillPath(path, i == 2 ? accent : text);
        }
    }
};

// Builds the rich text for lblShortcuts: a two-column table, then the note as a paragraph in the
// border colour. Keys and descriptions are escaped, because a "<" or "&" in them would otherwise
// be read as markup.
QString ShortcutTable()
{
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\" width=\"100%\">");
    for (const TShortcutHelp& row : ShortcutHelp())
        html += QStringLiteral("<tr><td width=\"%1\"><b>%2</b></td><td>%3</td></tr>")
                    .arg(ShortcutsKeyColumn)
                    .arg(QString::fromLatin1(row.Keys).toHtmlEscaped(),
                         QString::fromLatin1(row.What).toHtmlEscaped());
    return html +
           QStringLiteral("</table><p style=\"color: %1;\">%2</p>")
               .arg(QLatin1String(ColourBorder), QString::fromLatin1(ShortcutHelpNote).toHtmlEscaped());
}

} // namespace

// What the key hook's dispatcher (Ctrl+Z, Ctrl+Y, Ctrl+S), the message dialog and the windows'
// own key handlers do.
const QVector<TShortcutHelp>& ShortcutHelp()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The rows point at string literals and are read as Latin-1, so new text has to
    // stay within that character set.
    static const QVector<TShortcutHelp> rows{
        {"Ctrl+Z", "Undo"},
        {"Ctrl+Shift+Z", "Redo"},
        {"Ctrl+Y", "Redo"},
        {"Ctrl+S", "Save the profile"},
        {"Esc", "Closes the window or message on top without choosing anything (Settings first asks "
                "about unsaved changes)"},
        {"Enter", "OK or Yes in a message (No where Yes would replace a file that could not be read), "
                  "Continue in the Introduction, the folder choice in Export; takes a typed colour"},
    };
    return rows;
}

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to its source file.
const char ShortcutHelpNote[] =
    "The Ctrl shortcuts work in the main window while no key is selected and no colour field is being "
    "typed in. With a key selected, every key you press, Esc and Enter too, becomes its action; "
    "Cancel puts the key back.";

void ShowHelp(TServices& services, QWidget* parent, const QString& appName, const QString& kbdFirmware,
              const QString& ledFirmware)
{
    // Declared before the window so that it is destroyed after it: the suspension covers the
    // window's whole life, its construction and destruction included.
    const TKeyHookSuspension suspension;
    auto window = std::make_unique<TFormAbout>(services, appName, parent);
    window->SetFirmwareVersions(kbdFirmware, ledFirmware);
    services.RunWindow(*window);
}

// FormResize is called explicitly once the controls exist, since a layout pass before that point
// returns early and would leave them unplaced. The services object is held by reference and must
// outlive the window.
TFormAbout::TFormAbout(TServices& services, const QString& appName, QWidget* parent)
    : TBaseForm(parent)
    , FServices(services)
    , FAppName(appName)
{
    setObjectName(QStringLiteral("FormAbout"));
    resize(DesignWidth, DesignHeight);
    FormCreate();
    FormResize();
}

TFormAbout::~TFormAbout() = default;

// Makes an empty centred label owned by the window. Plain text format shows the program name and
// version strings literally even if they contain markup. The caller sets the text and, with it,
// the accessible name.
QLabel* TFormAbout::MakeLabel(const QString& name, bool bold)
{
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPixelSize(TextFontPixels);
    labelFont.setBold(bold);
    label->setFont(labelFont);
    return label;
}

void TFormAbout::FormCreate()
{
    // The window's own caption is shown by the window system's task list; the frame title is not.
    lblTitle->hide();
    setWindowTitle(QString::fromLatin1(HelpWindowCaption));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(QString::fromLatin1(ColourPanel)));
    setPalette(colours);

    lblAppTitle = MakeLabel(QStringLiteral("lblAppTitle"), true);
    lblAppTitle->setText(FAppName + QStringLiteral(" Marlowind Vaxe RGB"));
    lblAppTitle->setAccessibleName(lblAppTitle->text());
    lblVersion = MakeLabel(QStringLiteral("lblVersion"), false);
    lblVersion->setText(QStringLiteral("App Version : ") + ProgramVersion());
    lblVersion->setAccessibleName(lblVersion->text());
    lblFirmware = MakeLabel(QStringLiteral("lblFirmware"), false);
    lblFirmware->setWordWrap(true);

    // The logo height set here is provisional; FormResize may reduce it to fit above the
    // shortcuts.
    imgHalvorn = new TMakerLogo(this);
    imgHalvorn->setObjectName(QStringLiteral("imgHalvorn"));
    imgHalvorn->resize(LogoWidth, LogoHeight);
    connect(imgHalvorn, &QAbstractButton::clicked, this, &TFormAbout::imgHalvornClick);

    lblShortcutsTitle = MakeLabel(QStringLiteral("lblShortcutsTitle"), true);
    lblShortcutsTitle->setText(QStringLiteral("Keyboard shortcuts"));
    lblShortcutsTitle->setAccessibleName(lblShortcutsTitle->text());
    lblShortcuts = new QLabel(this);
    lblShortcuts->setObjectName(QStringLiteral("lblShortcuts"));
    lblShortcuts->setTextFormat(Qt::RichText);
    lblShortcuts->setWordWrap(true);
    lblShortcuts->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont shortcutsFont(QStringLiteral("Tahoma"));
    shortcutsFont.setPixelSize(ShortcutsFontPixels);
    lblShortcuts->setFont(shortcutsFont);
    lblShortcuts->setText(ShortcutTable());
    // Screen readers get the list as lines of plain text.
    QStringList lines;
    for (const TShortcutHelp& row : ShortcutHelp())
        lines << QString::fromLatin1(row.Keys) + QStringLiteral(": ") + QString::fromLatin1(row.What);
    lines << QString::fromLatin1(ShortcutHelpNote);
    // The short heading serves as the name and the full list as the description, so the HTML of
    // the table is not what a screen reader is given.
    lblShortcuts->setAccessibleName(lblShortcutsTitle->text());
    lblShortcuts->setAccessibleDescription(lines.join(u'\n'));

    btnReadManual = MakeDialogButton(QStringLiteral("Read Manual"), QStringLiteral("btnReadManual"),
                                     ReadManualWidth, DialogButtonHeight, TextFontPixels, this);
    btnRequestSupport =
        MakeDialogButton(QStringLiteral("Request Support"), QStringLiteral("btnRequestSupport"),
                         RequestSupportWidth, DialogButtonHeight, TextFontPixels, this);
    btnWatchTutorial = MakeDialogButton(QStringLiteral("Watch Tutorial"), QStringLiteral("btnWatchTutorial"),
                                        WatchTutorialWidth, DialogButtonHeight, TextFontPixels, this);
    ShareCaptionFont({btnReadManual, btnRequestSupport, btnWatchTutorial});
    connect(btnReadManual, &TPictureButton::clicked, this, &TFormAbout::btnReadManualClick);
    connect(btnRequestSupport, &TPictureButton::clicked, this, &TFormAbout::btnRequestSupportClick);
    connect(btnWatchTutorial, &TPictureButton::clicked, this, &TFormAbout::btnWatchTutorialClick);
}

void TFormAbout::SetFirmwareVersions(const QString& kbdText, const QString& ledText)
{
    // Both versions are needed: with "1.0.5" for the keyboard and an empty lighting text, the
    // label still says "not found". The two-line form is why FormResize reserves two line heights
    // for it.
    if (!kbdText.isEmpty() && !ledText.isEmpty())
        lblFirmware->setText(QStringLiteral("KBD Firmware: ") + kbdText + u'\n' +
                             QStringLiteral("LED Firmware: ") + ledText);
    else
        lblFirmware->setText(QStringLiteral("Keyboard Firmware : not found"));
    lblFirmware->setAccessibleName(lblFirmware->text());
}

void TFormAbout::FormResize()
{
    TBaseForm::FormResize();
    // btnWatchTutorial is the last control FormCreate makes, so once it is set the others exist
    // too. A control added after it would need this test moved to the new one.
    if (btnWatchTutorial == nullptr)
        return;
    const int w = LayoutSize().width();
    const int textWidth = w - 2 * SideMargin;
    lblAppTitle->setGeometry(SideMargin, TitleTop, textWidth, LineHeight);
    lblVersion->setGeometry(SideMargin, TitleTop + LineHeight + 2, textWidth, LineHeight);
    const int firmwareTop = TitleTop + 2 * (LineHeight + 2);
    lblFirmware->setGeometry(SideMargin, firmwareTop, textWidth, 2 * LineHeight);
    // The lower part is placed from the bottom edge upwards, buttons first and the shortcuts above
    // them, while the labels and the logo run down from the top. The logo takes up what is left
    // between the two.
    const int buttonTop = LayoutSize().height() - BottomMargin - DialogButtonHeight;
    const int logoTop = firmwareTop + 2 * LineHeight;
    const int shortcutsTop = buttonTop - ShortcutsHeight;
    // The logo gets at most its full height, shrinks when the gap above the shortcuts is smaller,
    // and never gets a negative height. The 4 keeps it clear of the heading.
    imgHalvorn->setGeometry((w - LogoWidth) / 2, logoTop, LogoWidth,
                            qMin(LogoHeight, qMax(0, shortcutsTop - 4 - logoTop)));
    lblShortcutsTitle->setGeometry(SideMargin, shortcutsTop, textWidth, LineHeight);
    lblShortcuts->setGeometry(SideMargin, shortcutsTop + LineHeight, textWidth,
                              ShortcutsHeight - LineHeight - ShortcutsGap);
    // The row is 107 + 150 + 107 + 2 * 8 = 380 wide, so at the design width of 419 it starts at
    // 19. The steps below use the buttons' own widths, so these constants must match the ones
    // passed in FormCreate for the row to stay centred.
    const int rowWidth = ReadManualWidth + RequestSupportWidth + WatchTutorialWidth + 2 * ButtonGap;
    int x = (w - rowWidth) / 2;
    for (TPictureButton* button : {btnReadManual, btnRequestSupport, btnWatchTutorial}) {
        button->move(x, buttonTop);
        x += DesignGeometry(button).width() + ButtonGap;
    }
}

void TFormAbout::FormKeyDown(QKeyEvent* event)
{
    // Escape is accepted before the window closes with the cancel result. Other keys are left
    // untouched and are not passed to the base class from here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        done(ModalResultCancel);
    }
}

void TFormAbout::btnReadManualClick()
{
    FServices.OpenWebPage(SupportPageUrl());
}

void TFormAbout::btnRequestSupportClick()
{
    FServices.OpenWebPage(TechSupportPageUrl());
}

void TFormAbout::btnWatchTutorialClick()
{
    FServices.OpenWebPage(TutorialVideosUrl());
}

void TFormAbout::imgHalvornClick()
{
    FServices.OpenWebPage(HomePageUrl());
}

} // namespace quillmap
