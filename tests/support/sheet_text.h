// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads back the text of a sheet: from an SVG's text elements, or from a PDF through pdftotext.
#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>
#include <QXmlStreamReader>

namespace quillmap::testing {

// Text compared without blanks and line breaks, which wrapping and layout move. Nothing else is
// folded: a ligature glyph ("\ufb01") must not stand for its letters, or a search of the PDF misses them.
inline QString Squeezed(const QString& text)
{
    QString squeezed = text;
    squeezed.remove(QChar(u' '));
    squeezed.remove(QChar(u'\n'));
    squeezed.remove(QChar(u'\r'));
    squeezed.remove(QChar(u'\t'));
    squeezed.remove(QChar(u'\f'));
    return squeezed;
}

inline QString SvgText(const QByteArray& svg)
{
    QXmlStreamReader reader(svg);
    QString text;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"text")
            ++depth;
        else if (reader.isEndElement() && reader.name() == u"text")
            --depth;
        else if (reader.isCharacters() && depth > 0)
            text += reader.text().toString() + u'\n';
    }
    return reader.hasError() ? QString() : text;
}

inline bool HasPdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The PDF's text as pdftotext reads it; empty when it cannot.
inline QString PdfText(const QByteArray& pdf)
{
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size())
        return QString();
    file.flush();
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file.fileName(), QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace quillmap::testing
