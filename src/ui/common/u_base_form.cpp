// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/u_base_form.h"

#include "ui/common/u_dark_look.h"
#include "ui/widgets/u_border_line.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace quillmap {

// Gives a frameless dialog the title line, close button, border lines, dragging and modal results
// that a window frame would otherwise supply. The constructor creates the frame parts and then the
// scaler. Each later resize runs FormResize, which lays out those parts from the actual window
// size. The first show picks a scale and then a position, in that order, since centring uses the
// size the scaling leaves. Mouse handlers share FDragging and FDragOffset from press to release,
// and the ways of dismissing the window end in done with ModalResultCancel.
TBaseForm::TBaseForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // The dark palette's text colours in every state, as the main window's controls have them.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(QString::fromLatin1(ColourBackground)));
    const QPalette dark = DarkPalette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            colours.setColor(group, role, dark.color(group, role));
    }
    setPalette(colours);
    setAutoFillBackground(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    setFont(tahoma);

    btnClose = new TPictureButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->SetSvgPicture(QStringLiteral(":/frame_close.svg"));
    btnClose->SetHint(QStringLiteral("Close"));
    btnClose->resize(CloseButtonSize, CloseButtonSize);
    connect(btnClose, &TPictureButton::clicked, this, &TBaseForm::btnCloseClick);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(TitleFontPixels);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setAlignment(Qt::AlignCenter);
    // Plain text shows a title holding characters such as < or & literally instead of reading it
    // as markup.
    lblTitle->setTextFormat(Qt::PlainText);

    lineBorderTop = new TBorderLine(Qt::Horizontal, this);
    lineBorderTop->setObjectName(QStringLiteral("lineBorderTop"));
    lineBorderBottom = new TBorderLine(Qt::Horizontal, this);
    lineBorderBottom->setObjectName(QStringLiteral("lineBorderBottom"));
    lineBorderLeft = new TBorderLine(Qt::Vertical, this);
    lineBorderLeft->setObjectName(QStringLiteral("lineBorderLeft"));
    lineBorderRight = new TBorderLine(Qt::Vertical, this);
    lineBorderRight->setObjectName(QStringLiteral("lineBorderRight"));
    // The frame follows the window's actual size; the scaler places everything else.
    for (QWidget* part : std::initializer_list<QWidget*>{btnClose, lblTitle, lineBorderTop, lineBorderBottom,
                                                         lineBorderLeft, lineBorderRight})
        MarkPlacedByParent(part);
    FScaler = new TWindowScaler(this, size(), true);

    // A virtual call inside a constructor runs this class's version, so a derived FormResize first
    // runs on a later resize event, when its own controls exist.
    FormResize();
}

TBaseForm::~TBaseForm() = default;

QString TBaseForm::Title() const
{
    return lblTitle->text();
}

void TBaseForm::SetTitle(const QString& title)
{
    lblTitle->setText(title);
    lblTitle->setAccessibleName(title);
    setWindowTitle(title);
}

void TBaseForm::CentreWindow()
{
    // The window it was opened over: the main window, which hands itself to every window and dialog.
    QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QRect area;
    // A hidden parent window gives no useful place to centre on, so that case falls through to the
    // screen, as ScreenCenter does.
    if (FPosition == TFormPosition::MainFormCenter && main != nullptr && main != this && main->isVisible()) {
        area = main->frameGeometry();
    } else {
        QScreen* screen = main != nullptr ? main->screen() : this->screen();
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return;
        area = screen->availableGeometry();
    }
    // For a 400x300 window in an area of 1000x800 at (0, 0), the centre is (499, 399) and the
    // window's top left becomes (300, 250).
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(area.center());
    move(placed.topLeft());
}

// Qt's own reject would finish with 0, which equals ModalResultNone here; callers could not tell
// that from Cancel.
void TBaseForm::reject()
{
    done(ModalResultCancel);
}

void TBaseForm::btnCloseClick()
{
    done(ModalResultCancel);
}

void TBaseForm::FormResize()
{
    const int w = width();
    const int h = height();
    const int line = lineBorderTop->LineWidth();
    const int closeSize = ScaledPixels(this, CloseButtonSize);
    const int titleTop = ScaledPixels(this, TitleLineTop);
    btnClose->setGeometry(w - closeSize - line, titleTop, closeSize, closeSize);
    // The title leaves a button's width free on both sides so that it stays centred: at scale 1 a
    // 400-pixel window gives it x 32 to 368. The lower bound of 0 covers windows narrower than two
    // buttons.
    lblTitle->setGeometry(closeSize, titleTop, qMax(0, w - 2 * closeSize), closeSize);
    lineBorderTop->setGeometry(0, 0, w, line);
    lineBorderBottom->setGeometry(0, h - line, w, line);
    lineBorderLeft->setGeometry(0, 0, line, h);
    lineBorderRight->setGeometry(w - line, 0, line, h);
    for (TBorderLine* border : {lineBorderTop, lineBorderBottom, lineBorderLeft, lineBorderRight})
        border->raise();
}

QSize TBaseForm::LayoutSize() const
{
    return DesignGeometry(this).size();
}

void TBaseForm::FormKeyDown(QKeyEvent*) {}

void TBaseForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TBaseForm::showEvent(QShowEvent* event)
{
    // Placed once, when first shown; afterwards the user may have dragged it elsewhere.
    if (!FPlaced && !event->spontaneous()) {
        // Spontaneous shows come from the window system, such as restoring a minimised window, and
        // must not move it.
        FPlaced = true;
        // A window larger than the screen's work area is scaled down to fit it.
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen)
            FScaler->SetScale(
                ChooseWindowScale(DesignGeometry(this).size(), screen->availableGeometry().size(), false));
        // Moving the window before QDialog's handler runs also keeps QDialog from choosing a
        // position of its own.
        CentreWindow();
    }
    QDialog::showEvent(event);
}

void TBaseForm::keyPressEvent(QKeyEvent* event)
{
    // Key events arrive accepted, so the flag is cleared first; afterwards it is set only if
    // FormKeyDown took the key. Otherwise QDialog gets it, for Esc and the default button.
    event->ignore();
    FormKeyDown(event);
    if (!event->isAccepted())
        QDialog::keyPressEvent(event);
}

bool TBaseForm::InTitleLine(const QPoint& position) const
{
    return position.y() < ScaledPixels(this, TitleLineTop + CloseButtonSize);
}

void TBaseForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && InTitleLine(event->position().toPoint())) {
        FDragging = true;
        // Global coordinates are used because local ones shift as the window moves. Pressing at
        // (510, 210) on a window at (500, 200) stores (10, 10); moving to (600, 300) then puts the
        // window at (590, 290).
        FDragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TBaseForm::mouseMoveEvent(QMouseEvent* event)
{
    // The button state is checked besides the flag, so a move with the left button up drags
    // nothing even if the release was never delivered here.
    if (FDragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - FDragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TBaseForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (FDragging && event->button() == Qt::LeftButton) {
        FDragging = false;
        event->accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

} // namespace quillmap
