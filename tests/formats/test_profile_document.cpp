// SPDX-License-Identifier: GPL-3.0-or-later
// The profile document on its own: steps, undo and redo through the readers, the changed flags,
// the step limit and the memory limit.
#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmap;

namespace {

constexpr int CodeTab = 9;
constexpr int CodeB = 66;

} // namespace

// The tests edit the service directly; the document learns of an edit when TakeStep is called,
// compares the built lines with its present state and keeps a step if they differ. Undo and Redo
// work the other way and put kept lines back into the service, which is why the checks read the
// lines from the service again.
class TestProfileDocument : public QObject {
    Q_OBJECT

    std::unique_ptr<TBaseKeyService> FService;
    std::unique_ptr<TProfileDocument> FDocument;

    TBaseKeyService& Service() { return *FService; }
    TProfileDocument& Document() { return *FDocument; }
    // Changes the service alone. Until TakeStep follows, the document has no record of the remap.
    void Remap(int layer, int code, int to) { Service().RemapKey(Service().KeyInLayer(layer, code), to); }
    // A step that changes the layout: the Tab key of the top layer cycles through the letters.
    void LetterStep(int n)
    {
        // Neighbouring values of n give different letters, so each call in a rising series changes
        // the text: step 1 gives 66, step 25 gives 90, step 26 wraps to 65. Steps 26 apart give
        // the same layout.
        Remap(0, CodeTab, 65 + n % 26);
        // A failed QVERIFY leaves this helper, not the test that called it; the test goes on and
        // is still reported as failed.
        QVERIFY(Document().TakeStep(QStringLiteral("step %1").arg(n), TMainTab::Layout, 0));
    }

private slots:
    void init()
    {
        FService = std::make_unique<TBaseKeyService>();
        // The order counts: the layers must be loaded before one can be picked as current and
        // before lines are read into them.
        FService->LoadKeyCatalogue();
        FService->LoadDefaultLayers(0);
        FService->CurrentLayer = FService->LayerByIndex(0);
        // Both parts start with assignments, and none of them is on Tab, the key the tests remap.
        FService->ParseLayout({QStringLiteral("[caps]>[esc]"), QStringLiteral("{F12}>{a}{b}")});
        FService->ParseLighting({QStringLiteral("[wave]>[spd5][dirleft]")});
        // Made after the reading, so these lines are the document's first state and also its saved
        // one: a step taken right now finds nothing changed.
        FDocument = std::make_unique<TProfileDocument>(*FService);
        // Steps here follow each other at once. With no merge window they stay apart;
        // stepsOfOneNameMerge opens the window for itself.
        FDocument->SetMergeWindow(0);
    }

    void stepsUndoAndRedoExactly_data()
    {
        QTest::addColumn<int>("layer");
        QTest::newRow("top layer") << 0;
        QTest::newRow("Fn layer") << 1;
    }
    void stepsUndoAndRedoExactly()
    {
        QFETCH(int, layer);
        const QStringList layout = Service().BuildLayoutLines();
        const QStringList lighting = Service().BuildLightingLines();
        // takeFirst() below removes the record it returns, so each check sees the signal of its
        // own undo.
        QSignalSpy restored(&Document(), &TProfileDocument::Restored);
        Remap(layer, CodeTab, CodeB);
        QVERIFY(Document().TakeStep(QStringLiteral("Tab remapped"), TMainTab::Layout, layer));
        const QStringList remapped = Service().BuildLayoutLines();
        // A copy of the kept lines shares their data; a list built again would not.
        const QStringList keptLayout = Document().Current().Layout;
        QCOMPARE(keptLayout, remapped);
        // Colours and speed are two edits but become one step, because the document is told once,
        // after both.
        Service().SetAllKeyColours(0x00FF00, layer);
        Service().SetSpeed(2);
        QVERIFY(Document().TakeStep(QStringLiteral("Keys painted"), TMainTab::Lighting, layer));
        const QStringList painted = Service().BuildLightingLines();
        // The lighting step shares the layout lines of the step before.
        QVERIFY(Document().Current().Layout.isSharedWith(keptLayout));

        QVERIFY(Document().Undo());
        QCOMPARE(Service().BuildLightingLines(), lighting);
        QCOMPARE(Service().BuildLayoutLines(), remapped);
        // The signal names the tab and layer of the step taken back, not of the state returned to:
        // undoing the painting reports Lighting, though the state reached came from a layout step.
        QCOMPARE(restored.takeFirst(), (QVariantList{QVariant::fromValue(TMainTab::Lighting), layer}));
        QVERIFY(Document().Undo());
        QCOMPARE(Service().BuildLayoutLines(), layout);
        QCOMPARE(restored.takeFirst(), (QVariantList{QVariant::fromValue(TMainTab::Layout), layer}));
        // Two steps were taken and two undone, so the first state is reached and a further undo
        // reports false.
        QCOMPARE(Document().Undo(), false);
        QVERIFY(Document().Redo());
        QVERIFY(Document().Redo());
        QCOMPARE(Service().BuildLayoutLines(), remapped);
        QCOMPARE(Service().BuildLightingLines(), painted);
        QCOMPARE(Document().Redo(), false);
    }

    void nothingChangedIsNoStep()
    {
        QCOMPARE(Document().TakeStep(QStringLiteral("nothing"), TMainTab::Layout, 0), false);
        QCOMPARE(Document().CanUndo(), false);
    }

    void flagsFollowTheSavedState()
    {
        // One signal is expected for each change of a flag, eight in all: pending begun, pending
        // discarded, step 1, saved, undo, redo, step 2, and step 1 again.
        QSignalSpy flags(&Document(), &TProfileDocument::FlagsChanged);
        Document().BeginPendingEdit(TMainTab::Layout);
        QCOMPARE(Document().LayoutChanged(), true);
        Document().DiscardPending();
        QCOMPARE(Document().LayoutChanged(), false);
        LetterStep(1);
        QCOMPARE(Document().LayoutChanged(), true);
        QCOMPARE(Document().LightingChanged(), false);
        // Moves the point of comparison to the state after step 1. From here undo leaves the saved
        // state and redo returns to it.
        Document().MarkSaved();
        QCOMPARE(Document().LayoutChanged(), false);
        Document().Undo();
        QCOMPARE(Document().LayoutChanged(), true);
        Document().Redo();
        QCOMPARE(Document().LayoutChanged(), false);
        // A step that comes back to the saved text is no change either.
        LetterStep(2);
        LetterStep(1);
        QCOMPARE(Document().LayoutChanged(), false);
        QCOMPARE(flags.size(), 8);
    }

    void pendingEditMarksItsPartOnly_data()
    {
        QTest::addColumn<bool>("lighting");
        QTest::newRow("layout") << false;
        QTest::newRow("lighting") << true;
    }
    void pendingEditMarksItsPartOnly()
    {
        QFETCH(bool, lighting);
        const TMainTab part = lighting ? TMainTab::Lighting : TMainTab::Layout;
        Document().BeginPendingEdit(part);
        QCOMPARE(Document().LayoutChanged(), !lighting);
        QCOMPARE(Document().LightingChanged(), lighting);
        // Discarding takes the mark back. Committing without a change of text, as below, leaves it
        // set.
        Document().DiscardPending();
        QCOMPARE(Document().LayoutChanged() || Document().LightingChanged(), false);
        // A commit that changes nothing is no step, yet its part counts as edited.
        QCOMPARE(Document().TakeStep(QStringLiteral("nothing"), part, 0), false);
        QCOMPARE(Document().LayoutChanged(), !lighting);
        QCOMPARE(Document().LightingChanged(), lighting);
        QCOMPARE(Document().CanUndo(), false);
    }

    void newStepDropsTheRedoSteps()
    {
        LetterStep(1);
        LetterStep(2);
        Document().Undo();
        QCOMPARE(Document().RedoName(), QStringLiteral("step 2"));
        // A step taken after an undo replaces what could be redone: steps 1 and 3 remain, which
        // makes the count 2.
        LetterStep(3);
        QCOMPARE(Document().CanRedo(), false);
        QCOMPARE(Document().UndoName(), QStringLiteral("step 3"));
        QCOMPARE(Document().UndoCount(), 2);
    }

    void keepsAtLeastAHundredSteps()
    {
        for (int n = 1; n <= TProfileDocument::StepLimit + 20; ++n)
            LetterStep(n);
        // The other checks are relative to StepLimit and would hold for a small limit too; this
        // one pins the lower bound.
        QVERIFY(TProfileDocument::StepLimit >= 100);
        QCOMPARE(Document().UndoCount(), TProfileDocument::StepLimit);
        QCOMPARE(Document().UndoName(), QStringLiteral("step %1").arg(TProfileDocument::StepLimit + 20));
        // Runs until Undo reports false, which is after StepLimit undos.
        while (Document().Undo()) {
        }
        // The oldest kept state is the one after step 20.
        QCOMPARE(Service().KeyInLayer(0, CodeTab)->RemapKey->Code, 65 + 20 % 26);
    }

    void memoryLimitDropsTheOldestNeverThePresent()
    {
        LetterStep(1);
        LetterStep(2);
        LetterStep(3);
        const QStringList present = Service().BuildLayoutLines();
        // Room for about two states: the oldest go, the present stays.
        Document().SetMemoryLimit(Document().MemoryUsed() / 2);
        // A bound rather than an exact count, since the memory a state takes depends on its lines
        // and on what it shares with others.
        QVERIFY(Document().UndoCount() < 3);
        QCOMPARE(Document().Current().Layout, present);
        const qint64 limit = Document().MemoryUsed();
        QVERIFY(limit > 0);
        // Not even one step fits: the present state alone is kept.
        Document().SetMemoryLimit(1);
        // The step is still taken, as LetterStep verifies, although no earlier state is left to
        // return to.
        LetterStep(4);
        QCOMPARE(Document().UndoCount(), 0);
        QCOMPARE(Document().Current().Layout, Service().BuildLayoutLines());
    }

    void stepsOfOneNameMerge()
    {
        Document().SetMergeWindow(60000);
        Service().SetSpeed(2);
        // The last argument lets a step merge. The first one has no step before it to join and is
        // counted as usual.
        QVERIFY(Document().TakeStep(QStringLiteral("Colour changed"), TMainTab::Lighting, 0, true));
        Service().SetSpeed(3);
        // TakeStep reports true for a merged step as well; that it was merged shows in the count,
        // which stays at 1.
        QVERIFY(Document().TakeStep(QStringLiteral("Colour changed"), TMainTab::Lighting, 0, true));
        QCOMPARE(Document().UndoCount(), 1);
        Service().SetSpeed(4);
        // All three steps change the speed, and the window is still open. The different name alone
        // keeps this one apart.
        QVERIFY(Document().TakeStep(QStringLiteral("Speed changed"), TMainTab::Lighting, 0, true));
        QCOMPARE(Document().UndoCount(), 2);
    }

    void resetClearsTheHistory()
    {
        // Gives the history and the flag something to lose, so that the checks after Reset() mean
        // something.
        LetterStep(1);
        Document().Reset();
        QCOMPARE(Document().CanUndo(), false);
        QCOMPARE(Document().LayoutChanged(), false);
    }

    void stepNames()
    {
        const TKBKey* tab = Service().KeyInLayer(0, CodeTab);
        QCOMPARE(StepKeyName(Service(), tab), QStringLiteral("Tab"));
        QCOMPARE(StepKeyName(Service(), Service().KeyInLayer(0, 20)), QStringLiteral("Caps Lock"));
        // The key passed is the top layer's; the words about the Fn layer come from the last
        // argument, the layer index.
        QCOMPARE(KeyStepName(Service(), tab, nullptr, 1), QStringLiteral("Tab remapped on the Fn layer"));
        // A key of the Fn layer is named after the legend of its keycap, the top layer's key.
        const TKBKey* fnF1 =
            Service().KeyAtPosition(Service().LayerByIndex(1), Service().KeyInLayer(0, 112)->Position);
        // The key was looked up by the position of F1, as the two layers share positions but not
        // codes.
        QCOMPARE(StepKeyName(Service(), fnF1), QStringLiteral("F1"));
    }
};

QTEST_GUILESS_MAIN(TestProfileDocument)
#include "test_profile_document.moc"
