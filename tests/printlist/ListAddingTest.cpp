// The main window's adding of files and folders and the drop of files and folders onto its list: a
// real window on the real file system, with scripted dialogs, and real drag-and-drop events sent to
// the real list.
#include "printlist/ListAdding.h"
#include "printlist/PrintListModel.h"
#include "printlist/PrintListView.h"
#include "support/Form1TestBed.h"
#include "support/QtPrinting.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Collects the list's texts in display order. The list counts its positions from 1 up to and
// including Count, so the loop starts at 1, and an empty list gives an empty result.
QStringList entries(const Form1& form) {
    QStringList texts;
    for (int i = 1; i <= form.ListItems()->Count(); ++i)
        texts << form.ListItems()->Text(i);
    return texts;
}

// Converts the std::string paths that the temporary tree hands out, so they can be compared with
// the list's QString entries.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Each test builds its own bed and temporary tree, so scripted dialog answers, stored settings and
// files never carry over from one test to the next.
class ListAddingTest : public ::testing::Test {
protected:
    // The window's load step runs before any test clicks a button or drops anything, as it would
    // when the program starts.
    void SetUp() override {
        form().Form_Load();
        // Every yield gives the window its turn, so that what a test posts runs at the first.
        form().adding().setYieldInterval(0);
    }
    Form1& form() { return bed.form(); }
    QString setting(const char* key) const {
        return bed.settings->read(QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    // The window under test, with its scripted dialogs (queued answers, plus a record of each
    // dialog shown) and its settings store.
    Form1TestBed bed;
    // A temporary folder tree on the real file system, for the scans and drops to walk.
    TempTree tree;
};

// A single chosen file is kept character for character: the doubled slash and the space survive,
// unlike the several-file case below.
TEST_F(ListAddingTest, OneChosenFileIsAddedExactlyAsTheDialogGaveIt) {
    bed.dialogs.nextFiles.push_back({"/plans//odd/Site Plan.mpp"});
    form().pushButton(1)->click();
    EXPECT_EQ(entries(form()), QStringList{"/plans//odd/Site Plan.mpp"});
    ASSERT_EQ(bed.dialogs.shown.size(), 1);
    EXPECT_EQ(bed.dialogs.shown[0].kind, "files");
    EXPECT_EQ(bed.dialogs.shown[0].text, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(bed.dialogs.shown[0].defaultText, ""); // no start folder
}

// Each click takes the next queued selection in order. With more than one file, every path is
// rebuilt from its folder and normalized, so "/x//y/1.mpp" becomes "/x/y/1.mpp". The second
// selection's entries go after the first's.
TEST_F(ListAddingTest, SeveralFilesAreJoinedToTheirFolderAndNormalized) {
    bed.dialogs.nextFiles.push_back({"/a.mpp", "/b.mpp", "/c.mpp"});
    bed.dialogs.nextFiles.push_back({"/x//y/1.mpp", "/x//y/2.mpp"});
    form().PushButton1_Click();
    form().PushButton1_Click();
    EXPECT_EQ(entries(form()),
              QStringList({"/a.mpp", "/b.mpp", "/c.mpp", "/x/y/1.mpp", "/x/y/2.mpp"}));
    EXPECT_TRUE(bed.dialogs.messages().isEmpty());
}

// No selection is queued, so the scripted dialog returns none, which counts as a cancel. The
// dialog is recorded once and nothing is added.
TEST_F(ListAddingTest, CancellingTheFileDialogAddsAndShowsNothing) {
    form().PushButton1_Click();
    EXPECT_EQ(form().ListItems()->Count(), 0);
    EXPECT_EQ(bed.dialogs.shown.size(), 1);
}

TEST_F(ListAddingTest, ASelectionBeyondTheDialogsBufferAddsNothingAndSaysSo) {
    // Folder "/f" (2 characters and a separator), then names of 30 characters and a separator.
    const auto selection = [](int count) {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << QStringLiteral("/f/%1.mpp").arg(i, 26, 10, QLatin1Char('0'));
        return files;
    };
    bed.dialogs.nextFiles.push_back(selection(999)); // 3 + 999 * 31 = 30972: too many
    form().PushButton1_Click();
    EXPECT_EQ(form().ListItems()->Count(), 0);
    ASSERT_EQ(bed.dialogs.messages().size(), 1);
    EXPECT_EQ(bed.dialogs.messages()[0], "You've selected too many files to add.\r\rPlease try "
                                         "adding via the \"Add All\" button.");
    EXPECT_EQ(bed.dialogs.shown.last().caption, "Tandorel");
    EXPECT_EQ(bed.dialogs.shown.last().icon, UserDialogs::Icon::None);

    // After the refusal, a smaller selection is taken in full, so the refusal left nothing behind.
    bed.dialogs.nextFiles.push_back(selection(967)); // 3 + 967 * 31 = 29980: fits
    form().PushButton1_Click();
    EXPECT_EQ(form().ListItems()->Count(), 967);
}

// With no "Extension" stored, the prompt offers "mpp". The first prompt gets no queued input, so
// no folder dialog follows it. Once "xml" is stored, the next prompt offers that instead.
TEST_F(ListAddingTest, TheExtensionPromptAsksWithTheStoredAnswer) {
    form().pushButton(4)->click();
    ASSERT_EQ(bed.dialogs.shown.size(), 1);
    const auto& prompt = bed.dialogs.shown[0];
    EXPECT_EQ(prompt.kind, "input");
    EXPECT_EQ(prompt.text, "Enter file extension to load:\r\r(* for all files, txt for all txt "
                           "files, doc for all doc files, etc.)");
    EXPECT_EQ(prompt.caption, "Tandorel");
    EXPECT_EQ(prompt.defaultText, "mpp");

    bed.settings->write("Extension", "xml");
    form().PushButton4_Click();
    EXPECT_EQ(bed.dialogs.shown.last().defaultText, "xml");
}

// One row per way of answering the two dialogs. The name also becomes the test's suffix (see the
// lambda below) and is what PrintTo shows in failure messages.
struct SettingsCase {
    const char* name;
    QString input;      // the extension typed; empty: cancelled
    bool chooseFolder;  // false: the folder dialog is cancelled
    QString extension;  // "Extension" afterwards
    bool lastFolderSet; // "LastFolder" is the chosen folder afterwards (else unchanged)
    bool folderDialogShown;
    friend void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }
};

class ListAddingSettingsTest : public ListAddingTest,
                               public ::testing::WithParamInterface<SettingsCase> {};

// Both settings start with known values, so any write shows up. The chosen folder is empty, so no
// scan result gets in the way of the settings checks. The folder dialog must start at the stored
// "LastFolder".
TEST_P(ListAddingSettingsTest, SettingsAreWrittenOnlyWhenTheyShouldBe) {
    const SettingsCase& c = GetParam();
    bed.settings->write("Extension", "xml");
    bed.settings->write("LastFolder", "/old/place");
    tree.folder("empty");
    bed.dialogs.nextInputs.push_back(c.input);
    // With no folder queued, the folder dialog is answered as cancelled.
    if (c.chooseFolder)
        bed.dialogs.nextFolders.push_back(q(tree.path("empty")));
    form().PushButton4_Click();
    EXPECT_EQ(setting("Extension"), c.extension);
    EXPECT_EQ(setting("LastFolder"), c.lastFolderSet ? q(tree.path("empty")) : "/old/place");
    EXPECT_EQ(bed.dialogs.shown.size(), c.folderDialogShown ? 2 : 1);
    if (c.folderDialogShown) {
        EXPECT_EQ(bed.dialogs.shown[1].kind, "folder");
        EXPECT_EQ(bed.dialogs.shown[1].text, "Please select folder:");
        EXPECT_EQ(bed.dialogs.shown[1].defaultText, "/old/place");
    }
    EXPECT_EQ(form().ListItems()->Count(), 0);
    // The window must not stay busy, even when the user cancels before any scan.
    EXPECT_FALSE(form().isBusy());
}

// The FolderCancelled row shows that the typed extension is stored once the prompt is answered,
// even though no folder follows. A cancelled prompt writes nothing and shows no folder dialog.
INSTANTIATE_TEST_SUITE_P(
    Answers, ListAddingSettingsTest,
    ::testing::Values(SettingsCase{"PromptCancelled", "", true, "xml", false, false},
                      SettingsCase{"FolderCancelled", "txt", false, "txt", false, true},
                      SettingsCase{"EmptyFolderChosen", "mpp", true, "mpp", true, true}),
    [](const auto& p) { return std::string(p.param.name); });

// The tree mixes a matching file, an upper-case extension ("d.MPP", which is taken), a different
// extension and a name starting with "~" (both skipped), with one file two levels down.
TEST_F(ListAddingTest, TheScanAddsTheTreeAndTheWindowIsBusyMeanwhile) {
    for (const char* file : {"top.mpp", "A/a.mpp", "A/a.txt", "A/deep/d.MPP", "~lock.mpp"})
        tree.file(file);
    bed.dialogs.nextInputs = {"mpp", "mpp"};
    bed.dialogs.nextFolders = {q(tree.root()), q(tree.root())};
    QList<bool> busyDuringScan;
    // Posted before the click, this can only run if the scan hands control back to the event loop.
    // With a yield interval of 0, it runs at the first yield and records whether the window was
    // busy then.
    QTimer::singleShot(0, &form(), [&] { busyDuringScan << form().isBusy(); });
    form().PushButton4_Click();
    ASSERT_EQ(busyDuringScan.size(), 1); // the window had its turn during the scan
    EXPECT_TRUE(busyDuringScan[0]);
    EXPECT_FALSE(form().isBusy());
    // The pointer goes back to the default once the scan ends.
    EXPECT_EQ(form().MousePointer(), Form1::Pointer::Default);
    const QStringList once = {q(tree.path("top.mpp")), q(tree.path("A/a.mpp")),
                              q(tree.path("A/deep/d.MPP"))};
    EXPECT_EQ(entries(form()), once);
    // The same folder again adds everything again.
    form().PushButton4_Click();
    EXPECT_EQ(entries(form()), once + once);
    EXPECT_TRUE(bed.dialogs.messages().isEmpty());
}

// "*" takes files without an extension ("c") too, yet still skips names starting with "~" or ".".
// "txt" matches "d.TXT" case-insensitively. The first result is sorted because its order is not
// what is under test.
TEST_F(ListAddingTest, AStarTakesEveryFileAndTxtOnlyTextFiles) {
    for (const char* file : {"a.mpp", "b.txt", "c", "sub/d.TXT", "~e.txt", ".f.txt"})
        tree.file(file);
    bed.dialogs.nextInputs = {"*", "txt"};
    bed.dialogs.nextFolders = {q(tree.root()), q(tree.root())};
    form().PushButton4_Click();
    QStringList all = entries(form());
    all.sort();
    EXPECT_EQ(all, QStringList({q(tree.path("a.mpp")), q(tree.path("b.txt")), q(tree.path("c")),
                                q(tree.path("sub/d.TXT"))}));
    // The list is emptied between the scans so the second scan's result stands alone.
    form().ListItems()->Clear();
    form().PushButton4_Click();
    EXPECT_EQ(entries(form()), QStringList({q(tree.path("b.txt")), q(tree.path("sub/d.TXT"))}));
    EXPECT_EQ(setting("Extension"), "txt");
}

// The posted click runs at the outer scan's first yield and starts a whole second scan inside it.
// The folder dialogs are answered in queue order: the outer scan gets "one" and the inner scan
// gets "two". The window must still be busy when the inner scan returns, because the outer one has
// not finished.
TEST_F(ListAddingTest, ASecondScanMayRunDuringTheFirstAndTheWindowStaysBusyUntilBothEnd) {
    tree.file("one/1.mpp");
    tree.file("one/sub/2.mpp");
    tree.file("two/3.mpp");
    bed.dialogs.nextInputs = {"mpp", "mpp"};
    bed.dialogs.nextFolders = {q(tree.path("one")), q(tree.path("two"))};
    bool busyAfterTheInnerScan = false;
    QTimer::singleShot(0, &form(), [&] {
        form().PushButton4_Click();
        busyAfterTheInnerScan = form().isBusy();
    });
    form().PushButton4_Click();
    EXPECT_TRUE(busyAfterTheInnerScan);
    EXPECT_FALSE(form().isBusy());
    // Only membership is checked, since the interleaving of the two scans decides the order.
    QStringList all = entries(form());
    EXPECT_EQ(all.size(), 3);
    EXPECT_TRUE(all.contains(q(tree.path("one/1.mpp"))));
    EXPECT_TRUE(all.contains(q(tree.path("one/sub/2.mpp"))));
    EXPECT_TRUE(all.contains(q(tree.path("two/3.mpp"))));
    // The stored folder is "two", the folder of the inner scan, which was chosen last.
    EXPECT_EQ(setting("LastFolder"), q(tree.path("two")));
}

// Sends drag-and-drop events straight to the list, the way a file manager's drag would reach it,
// without a real drag session.
class DropTest : public ListAddingTest {
protected:
    // Drag and mouse events go to the viewport, the child widget that receives them for an item
    // view.
    QWidget* target() { return form().ListView1()->viewport(); }
    // A fixed point inside the list. Dropped entries are appended after what is there, so the
    // exact point does not matter.
    QPoint somewhere() { return QPoint(20, 20); }

    // Drags the data over the list as a file manager does: it enters, moves and leaves again.
    // Whether the list takes it, and the effect the pointer shows.
    bool dragOver(const QMimeData& data, Qt::DropAction* effect = nullptr) {
        // Reset so that a refused drag reports no effect, whatever value the caller passed in (one
        // test starts it at CopyAction).
        if (effect)
            *effect = Qt::IgnoreAction;
        if (!enter(data))
            return false; // no move reaches a list that refused the drag
        QDragMoveEvent move(somewhere(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target(), &move);
        // The leave event ends the drag without a drop, so dragOver never changes the list.
        QDragLeaveEvent leave;
        QApplication::sendEvent(target(), &leave);
        // The move event keeps its accepted state and action after it has been sent, so both are
        // read here, after the leave.
        if (effect && move.isAccepted())
            *effect = move.dropAction();
        return move.isAccepted();
    }
    // Drags the data onto the list and drops it, then lets the window take it in. The effect
    // the source is told; none when the list refused the drag.
    Qt::DropAction drop(const QMimeData& data, Qt::DropAction proposed = Qt::CopyAction) {
        if (!enter(data))
            return Qt::IgnoreAction; // the drop never reaches a list that refused the drag
        // The source offers copy, move and link. The proposed action is the one the source
        // suggests, so a test can check what the list answers to a move.
        QDropEvent event(QPointF(somewhere()), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                         &data, Qt::LeftButton, Qt::NoModifier);
        event.setDropAction(proposed);
        QApplication::sendEvent(target(), &event);
        // Lets the window finish whatever work the drop handed on to the event loop before the
        // caller checks the list.
        QApplication::processEvents();
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    // Every drag starts with an enter event. Its acceptance decides whether any move or drop is
    // sent at all, as it does in a real drag.
    bool enter(const QMimeData& data) {
        QDragEnterEvent event(somewhere(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target(), &event);
        return event.isAccepted();
    }
    // Strings containing "://" are read as addresses and everything else as local paths. The
    // caller owns the returned object, which the tests hold in a unique_ptr.
    static QMimeData* files(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << (path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }
};

// Plain text is refused even when it looks like a path; only the text format is set on this data.
TEST_F(DropTest, TextIsRefusedWhileDraggedAndAddsNothingWhenDropped) {
    QMimeData text;
    text.setText(QStringLiteral("/tmp/plan.mpp"));
    Qt::DropAction effect = Qt::CopyAction;
    EXPECT_FALSE(dragOver(text, &effect));
    EXPECT_EQ(effect, Qt::IgnoreAction);
    EXPECT_EQ(drop(text), Qt::IgnoreAction);
    EXPECT_EQ(form().ListItems()->Count(), 0);
}

// Data holding only a web address is refused both while being dragged and when dropped.
TEST_F(DropTest, AnAddressThatIsNoLocalFileIsRefused) {
    const std::unique_ptr<QMimeData> web(files({"https://example.org/plan.mpp"}));
    EXPECT_FALSE(dragOver(*web));
    EXPECT_EQ(drop(*web), Qt::IgnoreAction);
    EXPECT_EQ(form().ListItems()->Count(), 0);
}

// The web address mixed in among local paths does not stop the rest from being taken. Folders are
// walked to every depth and take any extension, while names starting with "~" or "." are skipped.
// The file dropped twice is added twice. The drop shows no dialog and writes neither setting.
TEST_F(DropTest, FilesAndFoldersAreAddedInTheOrderDroppedAfterWhatIsThere) {
    tree.file("x.txt");
    tree.file("y.bin");
    tree.file("A/a1.mpp");
    tree.file("A/~a1.doc");
    tree.file("A/.hidden.doc");
    tree.file("A/sub/deep.xlsx");
    tree.file("B/b.pdf");
    form().ListItems()->Add(QStringLiteral("/already/there.mpp"));
    const std::unique_ptr<QMimeData> data(
        files({q(tree.path("x.txt")), q(tree.path("A")), "https://example.org/skipped.mpp",
               q(tree.path("y.bin")), q(tree.path("B")), q(tree.path("x.txt"))}));
    Qt::DropAction effect = Qt::IgnoreAction;
    EXPECT_TRUE(dragOver(*data, &effect));
    EXPECT_EQ(effect, Qt::CopyAction);
    EXPECT_EQ(drop(*data), Qt::CopyAction);
    EXPECT_EQ(entries(form()),
              QStringList({"/already/there.mpp", q(tree.path("x.txt")), q(tree.path("A/a1.mpp")),
                           q(tree.path("A/sub/deep.xlsx")), q(tree.path("y.bin")),
                           q(tree.path("B/b.pdf")), q(tree.path("x.txt"))}));
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
    EXPECT_EQ(setting("LastFolder"), "<none>");
    EXPECT_EQ(setting("Extension"), "<none>");
}

// A dropped path that does not exist is passed over without a message, and the folders on either
// side of it are still added.
TEST_F(DropTest, TwoFoldersGiveEachTreeOnceAndAGonePathIsPassedOver) {
    tree.file("A/a.mpp");
    tree.file("A/inner/i.mpp");
    tree.file("B/b.mpp");
    const std::unique_ptr<QMimeData> data(
        files({q(tree.path("A")), q(tree.path("gone.mpp")), q(tree.path("B"))}));
    // Only the list is checked here, not the effect the source is told.
    drop(*data);
    EXPECT_EQ(entries(form()), QStringList({q(tree.path("A/a.mpp")), q(tree.path("A/inner/i.mpp")),
                                            q(tree.path("B/b.mpp"))}));
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
}

// The source proposes a move, but the list answers with a copy, and the file is still added.
TEST_F(DropTest, AMoveIsTakenAsACopySoTheSourceKeepsItsFiles) {
    tree.file("keep.mpp");
    const std::unique_ptr<QMimeData> data(files({q(tree.path("keep.mpp"))}));
    EXPECT_EQ(drop(*data, Qt::MoveAction), Qt::CopyAction);
    EXPECT_EQ(form().ListItems()->Count(), 1);
}

TEST_F(DropTest, ADroppedFolderIsScannedWithoutTheBusyState) {
    tree.file("A/a.mpp");
    tree.file("A/b/c.mpp");
    const std::unique_ptr<QMimeData> data(files({q(tree.path("A"))}));
    QList<bool> busy;
    QTimer::singleShot(0, &form(), [&] {
        // Runs during the drop's scan (the drop itself was handed on to the event loop first).
        QTimer::singleShot(0, &form(), [&] { busy << form().isBusy(); });
    });
    drop(*data);
    // A second pass lets the nested timer and the rest of the scan run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(form().ListItems()->Count(), 2);
    ASSERT_FALSE(busy.isEmpty());
    EXPECT_FALSE(busy[0]);
}

// The posted drop runs at the scan's first yield. Its file must end up in the list together with
// the scan's two files. The result is sorted because the interleaving decides the order.
TEST_F(DropTest, ADropDuringAScanIsAddedToo) {
    tree.file("scan/1.mpp");
    tree.file("scan/sub/2.mpp");
    tree.file("dropped.doc");
    bed.dialogs.nextInputs = {"mpp"};
    bed.dialogs.nextFolders = {q(tree.path("scan"))};
    const std::unique_ptr<QMimeData> data(files({q(tree.path("dropped.doc"))}));
    QTimer::singleShot(0, &form(), [&] { drop(*data); });
    form().PushButton4_Click();
    QApplication::processEvents();
    QStringList all = entries(form());
    all.sort();
    EXPECT_EQ(all, QStringList({q(tree.path("dropped.doc")), q(tree.path("scan/1.mpp")),
                                q(tree.path("scan/sub/2.mpp"))}));
}

} // namespace
