// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/u_keyboard_layout_name.h"

#include "session/u_const.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace quillmap {

// Finds the Windows identifier of the session's keyboard layout. On Windows the system is asked
// directly; elsewhere an XKB layout and variant are looked for in the environment, then from
// setxkbmap, then in /etc/default/keyboard, and the first source with a layout ends the search. A
// fixed table turns that pair into an identifier, so a failed search still ends in
// DefaultKeyboardLayoutId.
QString WindowsLayoutIdForXkb(const QString& layout, const QString& variant)
{
    // Sessions with several layouts list them with commas; the first is the one in use at start.
    const QString name = layout.section(QLatin1Char(','), 0, 0).trimmed().toLower();
    // Variants are listed in step with the layouts, so the first belongs to the first layout:
    // "de,ch" with ",fr" gives "de" and no variant.
    const QString kind = variant.section(QLatin1Char(','), 0, 0).trimmed().toLower();
    if (name == QLatin1String("gb") || name == QLatin1String("uk"))
        return QStringLiteral("00000809");
    if (name == QLatin1String("de"))
        return QStringLiteral("00000407");
    if (name == QLatin1String("fr"))
        return QStringLiteral("0000040C");
    if (name == QLatin1String("es"))
        return QStringLiteral("0000040A");
    if (name == QLatin1String("it"))
        return QStringLiteral("00000410");
    // The one layout whose variant counts: "fr" or "fr_nodeadkeys" picks the French identifier,
    // anything else the German one.
    if (name == QLatin1String("ch"))
        return kind.startsWith(QLatin1String("fr")) ? QStringLiteral("0000100C") : QStringLiteral("00000807");
    if (name == QLatin1String("dk"))
        return QStringLiteral("00000406");
    if (name == QLatin1String("no"))
        return QStringLiteral("00000414");
    if (name == QLatin1String("se"))
        return QStringLiteral("0000041D");
    if (name == QLatin1String("fi"))
        return QStringLiteral("0000040B");
    // Also reached by "us" and by an empty layout.
    return QString::fromLatin1(DefaultKeyboardLayoutId);
}

#ifdef Q_OS_WIN

QString KeyboardLayoutName()
{
    wchar_t name[KL_NAMELENGTH] = {};
    if (!GetKeyboardLayoutNameW(name))
        return QString::fromLatin1(DefaultKeyboardLayoutId);
    // Upper case matches the table above, whose identifiers are written like "0000040C".
    return QString::fromWCharArray(name).toUpper();
}

#else

namespace {

// "layout:     de" style lines of setxkbmap -query and KEY="value" lines of /etc/default/keyboard.
QString ValueAfter(const QString& text, const QString& key, QChar separator)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // The separator must follow the key at once, so a commented "#XKBLAYOUT=" line is passed
        // over.
        if (!trimmed.startsWith(key + separator))
            continue;
        QString value = trimmed.mid(key.size() + 1).trimmed();
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

bool LayoutFromServer(QString& layout, QString& variant)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (tool.isEmpty())
        return false;
    QProcess process;
    process.start(tool, {QStringLiteral("-query")});
    // Blocks the caller for up to two seconds; a tool that failed to start, overran, crashed or
    // reported an error counts as no answer.
    if (!process.waitForFinished(2000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(500);
        return false;
    }
    const QString text = QString::fromLocal8Bit(process.readAllStandardOutput());
    layout = ValueAfter(text, QStringLiteral("layout"), QLatin1Char(':'));
    variant = ValueAfter(text, QStringLiteral("variant"), QLatin1Char(':'));
    // A missing variant line is no failure, it just leaves the variant empty.
    return !layout.isEmpty();
}

bool LayoutFromSystemDefault(QString& layout, QString& variant)
{
    QFile file(QStringLiteral("/etc/default/keyboard"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromLocal8Bit(file.read(64 * 1024));
    layout = ValueAfter(text, QStringLiteral("XKBLAYOUT"), QLatin1Char('='));
    variant = ValueAfter(text, QStringLiteral("XKBVARIANT"), QLatin1Char('='));
    return !layout.isEmpty();
}

} // namespace

QString KeyboardLayoutName()
{
    // The XKB_DEFAULT_* variables are what libxkbcommon itself would use; the X server's
    // rules come next, the system's configured default last.
    QString layout = qEnvironmentVariable("XKB_DEFAULT_LAYOUT");
    QString variant = qEnvironmentVariable("XKB_DEFAULT_VARIANT");
    // The result of the last source is not needed: a layout that is still empty maps to the
    // default identifier.
    if (layout.isEmpty() && !LayoutFromServer(layout, variant))
        LayoutFromSystemDefault(layout, variant);
    return WindowsLayoutIdForXkb(layout, variant);
}

#endif

} // namespace quillmap
