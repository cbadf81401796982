// SPDX-License-Identifier: GPL-3.0-or-later
// The floors of the start-up benchmark: a bare window of the main window's size that fills its
// background ("bare"), and the same window painting the texts the main window shows at start with
// the same fonts ("text FILE"). Each ends right after its first paint, as the program does.
#include "ui/main/u_first_paint.h"
#include "ui/widgets/u_ui_colours.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QWidget>

#include <cstring>
#include <vector>

namespace {

// One text as the main window paints it: its rectangle, alignment, colour and font.
struct TText {
    QRect Rect;
    int Alignment = 0;
    QColor Colour;
    QFont Font;
    QString Text;
};

// Lines of "x y w h alignment colour font text", tab-separated, as the benchmark writes them.
std::vector<TText> ReadTexts(const QString& path)
{
    std::vector<TText> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).chopped(1).split(QLatin1Char('\t'));
        if (fields.size() < 8)
            continue;
        TText text;
        text.Rect = QRect(fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt());
        text.Alignment = fields[4].toInt();
        text.Colour = QColor(fields[5]);
        text.Font.fromString(fields[6]);
        text.Text = fields.mid(7).join(QLatin1Char('\t'));
        texts.push_back(text);
    }
    return texts;
}

class TFloorWindow : public QWidget {
public:
    explicit TFloorWindow(std::vector<TText> texts)
        : FTexts(std::move(texts))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(quillmap::ColourBackground));
        for (const TText& text : FTexts) {
            painter.setFont(text.Font);
            painter.setPen(text.Colour);
            painter.drawText(text.Rect, text.Alignment, text.Text);
        }
        quillmap::EndAfterFirstPaint();
    }

private:
    std::vector<TText> FTexts;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<TText> texts;
    if (argc > 2 && std::strcmp(argv[1], "text") == 0)
        texts = ReadTexts(QString::fromLocal8Bit(argv[2]));
    TFloorWindow window(std::move(texts));
    window.resize(1550, 850);
    window.show();
    return QApplication::exec();
}
