// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/u_const.h"

#include <QRegularExpression>
#include <QTest>

using namespace quillmap;

// Checks the parsing and text helpers with fixed inputs. Where a slot has a twin ending in _data,
// QtTest runs the slot once per row of that twin, and QFETCH reads the columns by name, so the
// name strings in the two must match. The slots share no state and can run in any order.
class TestConst : public QObject {
    Q_OBJECT
private slots:
    void intOrDefault_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "42" << 42;
        QTest::newRow("sign") << "-7" << -7;
        QTest::newRow("plus") << "+7" << 7;
        QTest::newRow("leading blanks and tabs") << " \t3" << 3;
        // Blanks are accepted before the number but not after it, so this text falls back to the
        // default.
        QTest::newRow("trailing blank") << "3 " << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "3a" << -1;
        QTest::newRow("sign only") << "-" << -1;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
        // One above the largest int must give the default, not wrap round to a negative number.
        QTest::newRow("overflow") << "2147483648" << -1;
        QTest::newRow("huge") << QString(5000, u'9') << -1;
    }
    void intOrDefault()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(IntOrDefault(text, -1), expected);
    }

    // A part that is absent or unreadable counts as 0 without spoiling the others: "x1.2" gives 0,
    // 2, 0. A fourth part is ignored.
    void parseVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::newRow("three") << "1.0.3" << 1 << 0 << 3;
        QTest::newRow("two") << "1.4" << 1 << 4 << 0;
        QTest::newRow("four") << "1.0.3.7" << 1 << 0 << 3;
        QTest::newRow("letter first") << "x1.2" << 0 << 2 << 0;
        QTest::newRow("no build information") << "No build information available" << 0 << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0 << 0;
    }
    void parseVersion()
    {
        QFETCH(QString, text);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, patch);
        QCOMPARE(ParseVersion(text), (TVersionNumbers{major, minor, patch}));
    }

    void versionCompare()
    {
        QVERIFY(VersionAtLeast({1, 0, 1}, {1, 0, 1}));
        QVERIFY(!VersionBelow({1, 0, 1}, {1, 0, 1}));
        QVERIFY(VersionBelow({1, 0, 0}, {1, 0, 1}));
        // The leftmost part that differs decides, so 1.1.0 is above 1.0.44 although 44 is the
        // larger patch.
        QVERIFY(VersionAtLeast({1, 1, 0}, {1, 0, 44}));
        QVERIFY(VersionAtLeast({2, 0, 0}, {1, 9, 9}));
        QVERIFY(VersionBelow({0, 9, 99}, {1, 0, 0}));
    }

    // The build gives the program the project's version from CMakeLists.txt, as four numbers: the
    // form the Help window and --version show.
    void programVersion()
    {
        const QString version = ProgramVersion();
        QCOMPARE(version, QStringLiteral(QUILLMAP_VERSION_TEXT));
        // The comparison above would pass for a build text of any shape, so the four dotted
        // numbers are checked separately.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch(),
                 qPrintable(version));
    }

    void helpers()
    {
        // The 3 is the seventh character, so this position counts from 1, while a text without
        // digits gives -1.
        QCOMPARE(FirstDigitPos(u"layout3"), 7);
        QCOMPARE(FirstDigitPos(u"layout"), -1);
        const QStringList lines{"x=1", "Macro_Speed=3", "macro_speed=4"};
        // Names match whatever their case and the first match wins: index 1, counted from 0, not
        // the later macro_speed at 2.
        QCOMPARE(FindSettingLine("MACRO_SPEED", lines), 1);
        QCOMPARE(FindSettingLine("v_drive", lines), -1);
        // Only A to Z change; the Latin-1 letter 0xC4 must come back as it was.
        QCOMPARE(AsciiLower(QString::fromLatin1("AbC\xC4")), QString::fromLatin1("abc\xC4"));
        // Trailing blanks and control characters go, but the leading blank stays.
        QCOMPARE(TrimLineEnd(QString::fromLatin1(" a \t\r\x01", 6)), QStringLiteral(" a"));
    }

    void cutBracketToken_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<bool>("closed");
        QTest::newRow("front") << "[esc][tab]"
                               << "esc"
                               << "[tab]" << true;
        QTest::newRow("empty token") << "[]x"
                                     << ""
                                     << "x" << true;
        // The expected token starts after the opening bracket and is as long as the closing
        // bracket's index less one. Here "]" is at index 5, so four characters are taken: "cd]e".
        // The rest starts after the closing bracket.
        QTest::newRow("text before") << "ab[cd]e"
                                     << "cd]e"
                                     << "e" << true;
        // Without a closing bracket the text is left whole, the token is empty and the flag is
        // false.
        QTest::newRow("no closing") << "[abc"
                                    << ""
                                    << "[abc" << false;
        QTest::newRow("no opening") << "abc]d"
                                    << "ab"
                                    << "d" << true;
    }
    void cutBracketToken()
    {
        QFETCH(QString, side);
        QFETCH(QString, token);
        QFETCH(QString, rest);
        QFETCH(bool, closed);
        // The view form cuts the same token and leaves the same rest.
        QStringView view(side);
        // The view must be compared first: it points into the characters of side, which
        // CutBracketToken changes below.
        QCOMPARE(CutBracketView(view, u'[', u']').toString(), token);
        QCOMPARE(view.toString(), rest);
        bool wasClosed = false;
        QCOMPARE(CutBracketToken(side, u'[', u']', &wasClosed), token);
        QCOMPARE(side, rest);
        QCOMPARE(wasClosed, closed);
    }

    void colourText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("colour");
        QTest::newRow("red") << "[255][0][0]" << 255;
        // Red sits in the lowest byte and blue in the third, so full blue is 0xFF0000.
        QTest::newRow("blue") << "[0][0][255]" << 0xFF0000;
        // Each part keeps its low eight bits: 300 - 256 = 44.
        QTest::newRow("red masked") << "[300][0][0]" << 44;
        QTest::newRow("green masked to one byte") << "[0][256][0]" << 0;
        QTest::newRow("too few") << "[10][20]" << -5;
        QTest::newRow("negative") << "[-1][0][0]" << -5;
        QTest::newRow("not a number") << "[a][0][0]" << -5;
        QTest::newRow("closing before opening") << "]1[2][3][4]" << -5;
        QTest::newRow("empty") << "" << -5;
    }
    void colourText()
    {
        QFETCH(QString, text);
        QFETCH(int, colour);
        // The default -5 can't be mistaken for a colour, so a refused text differs from black,
        // which is 0.
        QCOMPARE(TextToColour(text, -5), colour);
    }

    void textForms()
    {
        // The low byte 0x80 is red, 128; 0xFF is green, 255; the top byte is blue, 0.
        QCOMPARE(ColourToText(0x00FF80), QStringLiteral("[128][255][0]"));
        QCOMPARE(ColourToText(NoColour), QString());
        QCOMPARE(ColourToText(NoColour, true), QStringLiteral("[0][0][0]"));
        QCOMPARE(SpeedToText(9), QStringLiteral("[spd9]"));
        // Speed 0 is written as the default speed 5, and below an unknown direction such as 7 is
        // written as left.
        QCOMPARE(SpeedToText(0), QStringLiteral("[spd5]"));
        QCOMPARE(DirectionToText(0), QStringLiteral("[dirdown]"));
        QCOMPARE(DirectionToText(3), QStringLiteral("[dirright]"));
        QCOMPARE(DirectionToText(7), QStringLiteral("[dirleft]"));
    }

    void readTokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("direction");
        QTest::newRow("both") << "[spd7][dirup]" << 7 << 2;
        QTest::newRow("speed zero") << "[spd0][dirright]" << 5 << 3;
        // A speed of more than one digit isn't cut down to a digit; it gives the default 5, as
        // does a number too large for an int.
        QTest::newRow("speed twelve") << "[spd12][dirleft]" << 5 << 1;
        QTest::newRow("unknown direction") << "[spd3][dirsideways]" << 3 << 0;
        QTest::newRow("nothing") << "" << 5 << 0;
        QTest::newRow("huge speed") << "[spd99999999999999999999][dirdown]" << 5 << 0;
    }
    void readTokens()
    {
        QFETCH(QString, text);
        QFETCH(int, speed);
        QFETCH(int, direction);
        // Both readers get the same whole text, so each has to find its own token and pass over
        // the other.
        QCOMPARE(ReadSpeedToken(text), speed);
        QCOMPARE(ReadDirectionToken(text), direction);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestConst)
#include "test_const.moc"
