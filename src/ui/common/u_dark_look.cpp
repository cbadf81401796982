#include "ui/common/u_dark_look.h"

#include "session/u_const.h"

#include <QApplication>
#include <QColor>
#include <QStyleFactory>

namespace quillmap {

QPalette DarkPalette()
{
    const QColor background(QString::fromLatin1(ColourBackground));
    const QColor panel(QString::fromLatin1(ColourPanel));
    const QColor text(QString::fromLatin1(ColourText));
    const QColor highlight(QString::fromLatin1(ColourHighlight));
    const QColor button(QStringLiteral("#2F383D"));
    const QColor muted(QStringLiteral("#6E6E6E"));

    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, panel);
    palette.setColor(QPalette::AlternateBase, background);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, panel);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, highlight);
    palette.setColor(QPalette::Light, QColor(QStringLiteral("#4A4A4A")));
    palette.setColor(QPalette::Midlight, QColor(QStringLiteral("#3A3A3A")));
    palette.setColor(QPalette::Mid, QColor(QStringLiteral("#303030")));
    palette.setColor(QPalette::Dark, QColor(QStringLiteral("#141414")));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(QStringLiteral("#3A3A3A")));
    return palette;
}

QString DarkStyleSheet()
{
    return QStringLiteral("QToolTip { color: %1; background: %2; border: 1px solid %3; padding: 3px; }"
                          "QScrollBar:vertical { background: %4; width: 12px; margin: 0; }"
                          "QScrollBar:horizontal { background: %4; height: 12px; margin: 0; }"
                          "QScrollBar::handle { background: #4A4A4A; border-radius: 4px; min-height: 24px; "
                          "min-width: 24px; }"
                          "QScrollBar::handle:hover { background: %5; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
                          "QMenu { color: %1; background: %2; border: 1px solid %3; }"
                          "QMenu::item:selected { background: %5; color: white; }"
                          "QCheckBox::indicator:checked { image: url(:/dialog_check_mark.svg); }")
        .arg(QString::fromLatin1(ColourText), QString::fromLatin1(ColourPanel),
             QString::fromLatin1(ColourBorder), QString::fromLatin1(ColourBackground),
             QString::fromLatin1(ColourHighlight));
}

void ApplyDarkLook(QApplication& app)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(DarkPalette());
    app.setStyleSheet(DarkStyleSheet());
}

} // namespace quillmap
