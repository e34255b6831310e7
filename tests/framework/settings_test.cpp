// The per-user settings: the recent-file list and the preview-pages setting
// are read at start-up and written at exit, and no state of the settings
// file or its folder stops the program or loses what it could not read.
// Another instance's recent files, written meanwhile, stay; entries that
// cannot be paths go.

#include "framework/docview/application.h"
#include "framework/settings/recent_file_list.h"
#include "tests/framework/shell_test_support.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// Names the folder that holds the settings file, while the application's name gives the file:
// StoreFile joins the two below the scratch folder.
const QString kKey = QString::fromUtf8("アプリケーション ウィザードで生成されたローカル アプリケーション");
// The INI format writes the spaces as %20, which is why the stores written by hand below spell
// this section Recent%20File%20List.
const QString kRecent = QStringLiteral("Recent File List");

// Gives each test a scratch folder as the place of the user's settings. QSettings::setPath acts on
// the whole process, so SetUp must point it at the new folder before a test creates its
// Application.
class Settings : public testing::Test {
protected:
    void SetUp() override { Redirect(scratch.Folder()); }
    // Affects only QSettings objects made afterwards, so it has to come before the Session that is
    // to use the folder.
    void Redirect(const QString& folder)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    }
    QString StoreFile() const { return scratch.Path(kKey + "/Corvastin.conf"); }
    // Written by hand, not through QSettings, whose per-process cache would
    // otherwise hand a forked child what the file holds.
    void WriteStore(const char* text) const
    {
        QDir().mkpath(scratch.Path(kKey));
        scratch.File(kKey + "/Corvastin.conf", text, 0644);
    }
    // Returns the section's entries as "key=value", read straight from the file by its path, so
    // what is checked does not pass through the Application. A missing section gives an empty
    // list.
    QStringList Section(const QString& group) const
    {
        QSettings file(StoreFile(), QSettings::IniFormat);
        file.beginGroup(group);
        QStringList entries;
        for (const QString& key : file.childKeys())
            entries << key + "=" + file.value(key).toString();
        return entries;
    }
    // A run of the program's settings: read, `use`, write.
    static bool Session(const std::function<void(fw::Application&)>& use)
    {
        // The Application lives only for this call, so a second Session stands for a restart. The
        // registry key is set before loading because it decides which file is read. The result
        // tells whether the settings could be written.
        fw::Application app("Corvastin");
        app.SetRegistryKey(kKey);
        app.LoadStdProfileSettings(4);
        use(app);
        return app.SaveStdProfileSettings();
    }
    static QStringList Recent(fw::Application& app) { return app.RecentFiles()->Paths(); }

    shelltest::Scratch scratch;
};

TEST_F(Settings, TheRecentFileListSurvivesARestartNewestFirstAtMostFour)
{
    // After /e the list is /e, /d, /c, /b, with /a pushed out by the limit of four. Adding /b
    // again moves it to the top instead of listing it twice.
    EXPECT_TRUE(Session([](fw::Application& app) {
        EXPECT_TRUE(Recent(app).isEmpty());
        for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/b"})
            app.AddToRecentFileList(path);
    }));
    EXPECT_EQ(Section(kRecent), QStringList({"File1=/b", "File2=/e", "File3=/d", "File4=/c"}));
    // PreviewPages 0 is not written.
    EXPECT_TRUE(Section("Settings").isEmpty());

    Session([](fw::Application& app) {
        EXPECT_EQ(Recent(app), QStringList({"/b", "/e", "/d", "/c"}));
    });
}

TEST_F(Settings, WritingEmptiesTheSectionAndKeepsEverythingElse)
{
    // The list as read drops the second /x and the empty File3, and File9 lies beyond the four
    // entries asked for. File9 and junk are also gone from the file afterwards, since the section
    // is rewritten as a whole.
    WriteStore("[Recent%20File%20List]\nFile1=/x\nFile2=/x\nFile3=\nFile4=/y\nFile9=/beyond\n"
               "junk=1\n[Settings]\nPreviewPages=3\n[Other]\nkeep=yes\n");
    EXPECT_TRUE(Session([](fw::Application& app) {
        EXPECT_EQ(Recent(app), QStringList({"/x", "/y"}));
        app.AddToRecentFileList("/new");
    }));
    EXPECT_EQ(Section(kRecent), QStringList({"File1=/new", "File2=/x", "File3=/y"}));
    // Read at the start, so written back at the end.
    EXPECT_EQ(Section("Settings"), QStringList({"PreviewPages=3"}));
    EXPECT_EQ(Section("Other"), QStringList({"keep=yes"}));
}

TEST_F(Settings, ThePreviewPagesReadAtTheStartAreWrittenAtTheEnd)
{
    WriteStore("[Settings]\nPreviewPages=3\n");
    // The file loses the entry meanwhile: only what the start read brings it back.
    EXPECT_TRUE(Session([this](fw::Application&) { WriteStore("[Other]\nkeep=yes\n"); }));
    EXPECT_EQ(Section("Settings"), QStringList({"PreviewPages=3"}));
    EXPECT_EQ(Section("Other"), QStringList({"keep=yes"}));
}

// Whatever is wrong with the store, a session must start with an empty list, accept a new entry
// and report truthfully whether it was written.
TEST_F(Settings, ABrokenStoreReadsAsEmptyAndNeverStopsTheProgram)
{
    struct Case {
        const char* name;
        // Prepares the store in `dir`; returns the folder the store lives in.
        std::function<QString(const shelltest::Scratch& dir)> prepare;
        bool writable;
    };
    // The first byte is a NUL, so the data needs an explicit length; taken as a C string it would
    // be empty. The length leaves out the literal's own terminator.
    static const char kGarbage[] = "\x00\xff[[[=\n\x01]]\n=";
    const Case cases[] = {
        {"garbage file",
         [](const shelltest::Scratch& dir) {
             QDir().mkpath(dir.Path(kKey));
             dir.File(kKey + "/Corvastin.conf", QByteArray::fromRawData(kGarbage, sizeof kGarbage - 1));
             return dir.Folder();
         },
         true},
        {"the file is a folder",
         [](const shelltest::Scratch& dir) {
             // A folder takes the place of the settings file, so there is nothing to read and no
             // file can be written under that name.
             dir.Folder(kKey + "/Corvastin.conf");
             return dir.Folder();
         },
         false},
        {"the folder lies below a regular file",
         [](const shelltest::Scratch& dir) {
             // A regular file cannot contain a folder, so the path returned below can never be
             // created.
             dir.File("plain", "x");
             return dir.Path("plain/config");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shelltest::Scratch dir;
        // Replaces the folder chosen in SetUp with the case's own, before the session creates its
        // Application.
        Redirect(c.prepare(dir));
        const bool written = Session([](fw::Application& app) {
            EXPECT_TRUE(Recent(app).isEmpty());
            app.AddToRecentFileList("/a");
        });
        EXPECT_EQ(written, c.writable);
        if (c.writable)
            Session([](fw::Application& app) { EXPECT_EQ(Recent(app), QStringList({"/a"})); });
    }
}

TEST_F(Settings, AFileThatCannotBeReadIsNotOverwritten)
{
    // The folder is opened to everyone and only the file is closed. A replacement could therefore
    // be created in the folder, so it must be the failed read that holds the save back.
    WriteStore("[Recent%20File%20List]\nFile1=/keep\n[Other]\nkeep=yes\n");
    ::chmod(QFile::encodeName(scratch.Path(kKey)).constData(), 0777);
    ::chmod(QFile::encodeName(StoreFile()).constData(), 0);
    const QByteArray before = shelltest::Content(StoreFile());

    EXPECT_TRUE(shelltest::AsOrdinaryUser([] {
        bool empty = false;
        const bool written = Session([&](fw::Application& app) {
            empty = Recent(app).isEmpty();
            app.AddToRecentFileList("/new");
        });
        // The session must both come up empty and refuse to save: writing a list that was never
        // read would lose /keep.
        return empty && !written;
    }));
    EXPECT_EQ(shelltest::Content(StoreFile()), before);
}

TEST_F(Settings, AFolderThatCannotBeWrittenKeepsTheOldFile)
{
    // The reverse of the test before: the file can be read, but the folder allows no new files.
    // The session sees /old, its save must report failure, and the old entry must remain.
    WriteStore("[Recent%20File%20List]\nFile1=/old\n");
    ::chmod(QFile::encodeName(StoreFile()).constData(), 0644);
    ::chmod(QFile::encodeName(scratch.Path(kKey)).constData(), 0555);

    EXPECT_TRUE(shelltest::AsOrdinaryUser([] {
        QStringList read;
        const bool written = Session([&](fw::Application& app) {
            read = Recent(app);
            app.AddToRecentFileList("/new");
        });
        return read == QStringList({"/old"}) && !written;
    }));
    EXPECT_EQ(Section(kRecent), QStringList({"File1=/old"}));
}

TEST(RecentFileList, ASessionsOwnEntriesGoOnTopOfWhatAnotherInstanceWroteMeanwhile)
{
    struct Case {
        const char* name;
        QStringList read;                          // at the start
        std::function<void(fw::RecentFileList&)> session;
        QStringList written;                       // by another instance meanwhile
        QStringList merged;
    };
    // Builds a session that adds the paths in turn, so the last one ends on top. The list is
    // captured by value because the returned function outlives the argument.
    const auto add = [](const QStringList& paths) {
        return [paths](fw::RecentFileList& list) {
            for (const QString& path : paths)
                list.Add(path);
        };
    };
    // The session's own additions come first, then what the file holds now, without repeats and
    // cut to four: /e on top of /y, /x, /a, /b drops /b. An emptied file does not erase what was
    // read at the start, and a path removed in the session is also left out of the other
    // instance's list.
    const Case cases[] = {
        {"nobody else wrote", {"/a", "/b"}, add({"/c"}), {"/a", "/b"}, {"/c", "/a", "/b"}},
        {"the other added two", {"/a", "/b", "/c", "/d"}, add({"/e"}), {"/y", "/x", "/a", "/b"},
         {"/e", "/y", "/x", "/a"}},
        {"both opened the same file", {"/a"}, add({"/s"}), {"/s", "/a"}, {"/s", "/a"}},
        {"an old entry opened again", {"/a", "/b", "/c"}, add({"/c"}), {"/x", "/a", "/b", "/c"},
         {"/c", "/x", "/a", "/b"}},
        {"the file emptied meanwhile", {"/a", "/b"}, add({"/c"}), {}, {"/c", "/a", "/b"}},
        {"this session added nothing", {"/a"}, add(QStringList()), {"/x", "/a"}, {"/x", "/a"}},
        {"this session removed one", {"/a", "/b"}, [](fw::RecentFileList& list) { list.Remove(1); },
         {"/x", "/a", "/b"}, {"/x", "/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::RecentFileList list(4);
        // Read takes the entries in the order given, newest first, and they do not count as the
        // session's own additions.
        list.Read(c.read);
        EXPECT_EQ(list.Paths(), c.read);
        c.session(list);
        EXPECT_EQ(list.MergedOnto(c.written), c.merged);
    }
}

TEST_F(Settings, EntriesThatCannotBePathsAreDroppedWhenRead)
{
    // With the slash this is PATH_MAX + 1 characters, more than a path may have.
    const QByteArray tooLong = "/" + QByteArray(PATH_MAX, 'x');
    // The INI escapes in File2 and File4 are read as a line break and a bell character, so both
    // entries hold control characters. Only File3 is kept, and it is written back as File1.
    const QByteArray store = "[Recent%20File%20List]\nFile1=" + tooLong
        + "\nFile2=/a\\nb\nFile3=/kept\nFile4=\"/bell\\a\"\n";
    WriteStore(store.constData());
    EXPECT_TRUE(Session([](fw::Application& app) { EXPECT_EQ(Recent(app), QStringList({"/kept"})); }));
    EXPECT_EQ(Section(kRecent), QStringList({"File1=/kept"}));
}

// Without a key there is no folder of that name: the file lies directly in the configuration
// folder and takes the application's name.
TEST_F(Settings, WithoutARegistryKeyTheFileIsNamedAfterTheApplication)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.Folder()));
    {
        fw::Application app("Corvastin");
        app.LoadStdProfileSettings(4);
        app.AddToRecentFileList("/a");
        EXPECT_TRUE(app.SaveStdProfileSettings());
        EXPECT_EQ(app.ProfileFileName(), scratch.Path("Corvastin.conf"));
    }
    // The Application is gone by now, and the file is opened by its full path, so this reads what
    // was really stored.
    QSettings file(scratch.Path("Corvastin.conf"), QSettings::IniFormat);
    EXPECT_EQ(file.value(kRecent + "/File1").toString(), "/a");
}

} // namespace
