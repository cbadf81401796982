// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs answer --help and --version without a display: a terminal on a server, a packaging check
// or a man page test has none.
#include <QProcess>
#include <QTest>

// Starts the two built programs as child processes with help or version options and compares what
// they print. The data method supplies one row per command line, and answersWithoutADisplay runs
// once for each row. The child's environment is stripped of its display variables first, then a
// platform is set again only if the row names one. A row passes when stderr is empty, the exit
// code is 0, the output opens with the listed lines and the given text occurs somewhere in it.
class TestHelpAndVersion : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM; empty: unset
        QTest::addColumn<QStringList>("lines"); // the output starts with these
        QTest::addColumn<QString>("contains");  // and holds this
        const QString app = QStringLiteral(QUILLMAP_APP);
        const QString tool = QStringLiteral(QUILLMAP_TOOL);
        const QString appPurpose =
            "quillmap: configure the layouts, macros and lighting of the Marlowind Vaxe RGB keyboard";
        const QString toolPurpose =
            "quillmap-tool: read, check and rewrite the text files of the Marlowind Vaxe RGB keyboard";
        QTest::newRow("quillmap --help")
            << app << QStringList{"--help"} << "" << QStringList{appPurpose} << "--vdrive <DIR>";
        QTest::newRow("quillmap -h on xcb")
            << app << QStringList{"-h"} << "xcb" << QStringList{appPurpose} << "-v, --version";
        QTest::newRow("quillmap --help after the toolkit's options")
            << app << QStringList{"-platform", "xcb", "--demo", "--help"} << "xcb" << QStringList{appPurpose}
            << "--demo";
        QTest::newRow("quillmap --help-all")
            << app << QStringList{"--help-all"} << "xcb" << QStringList{appPurpose} << "--platform";
        // The empty second line makes the check stricter: the version must end in a line break
        // with nothing on the line after it. An empty contains matches every output, so that check
        // does nothing here.
        QTest::newRow("quillmap --version") << app << QStringList{"--version"} << ""
                                            << QStringList{"quillmap " QUILLMAP_VERSION_TEXT, ""} << "";
        QTest::newRow("quillmap -v on xcb")
            << app << QStringList{"-v"} << "xcb" << QStringList{"quillmap " QUILLMAP_VERSION_TEXT, ""} << "";
        QTest::newRow("quillmap-tool --help")
            << tool << QStringList{"--help"} << "xcb" << QStringList{toolPurpose} << "sheet DIR --profile N";
        QTest::newRow("quillmap-tool --version")
            << tool << QStringList{"--version"} << ""
            << QStringList{"quillmap-tool " QUILLMAP_VERSION_TEXT, ""} << "";
    }
    void answersWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, platform);
        QFETCH(QStringList, lines);
        QFETCH(QString, contains);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // An empty platform leaves the variable unset, which is not the same as setting it to an
        // empty value.
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, args);
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Checked before the exit code, so that a failing program's own message shows up in the
        // test log.
        QCOMPARE(err, QString());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // Only as many lines as the row lists are compared, so a help row fixes the first line and
        // leaves the rest free.
        QCOMPARE(out.split(u'\n').mid(0, lines.size()), lines);
        QVERIFY2(out.contains(contains), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestHelpAndVersion)
#include "test_help_and_version.moc"
