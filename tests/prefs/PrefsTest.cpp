/*
 * Checks the Prefs store through its public calls: a test writes values, flushes, then opens the
 * same file with a second store and compares what that one reads. A store answers reads with its
 * own unflushed changes, so only a second store shows what reached the file. PrefsFileTest
 * supplies the path for these tests, and two parameterised fixtures build on it with a table of
 * types and a set of non-finite floats. Further tests cover a store without a file, the choice of
 * the active store, and the default data folder derived from environment variables, which
 * ScopedEnv changes and puts back.
 */
#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/core/Log.h"

namespace engine::testing {
namespace {

class PrefsFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Has to stay below dir, since members are initialised in declaration order and this path is
    // built from dir.
    std::filesystem::path file = dir / Prefs::kFileName;
};

// Reads `key` with the getter of `like`'s type, with a fallback that no case stores.
PrefsValue readAs(const Prefs& prefs, std::string_view key, const PrefsValue& like) {
    // The cases follow the order of the alternatives in PrefsValue: 0 is int, 1 is float, and
    // anything else is taken as a string. store() relies on the same order, so a new or moved
    // alternative means changing both switches.
    switch (like.index()) {
        case 0:
            return prefs.getInt(key, -12345);
        case 1:
            return prefs.getFloat(key, -12345.f);
        default:
            return prefs.getString(key, "<fallback>");
    }
}

struct StoredValue {
    const char* key;
    PrefsValue value;
};

// Picks values at the edges of each type: the int limits, the smallest subnormal and the largest
// float, a whole float that could come back as an int, and digits that must stay text. The string
// with a NUL is built with its length, 6 + 1 + 5 = 12, because the constructor without a length
// would stop after "before".
const std::vector<StoredValue> kStoredValues = {
    {"LevelLocked", 6},
    {"IntMin", std::numeric_limits<int>::min()},
    {"IntMax", std::numeric_limits<int>::max()},
    {"Music", 0.1f},
    {"WholeFloat", 1.f},
    {"Tiny", std::numeric_limits<float>::denorm_min()},
    {"Huge", std::numeric_limits<float>::max()},
    {"Text", std::string("plain")},
    {"NumberLikeText", std::string("42")},
    {"EmptyText", std::string()},
    {"UnicodeText", std::string("Grüße, 墓地 🕯️")},
    {"TextWithNul", std::string("before\0after", 12)},
};

void store(Prefs& prefs, const StoredValue& stored) {
    switch (stored.value.index()) {
        case 0:
            prefs.setInt(stored.key, std::get<int>(stored.value));
            break;
        case 1:
            prefs.setFloat(stored.key, std::get<float>(stored.value));
            break;
        default:
            prefs.setString(stored.key, std::get<std::string>(stored.value));
            break;
    }
}

TEST_F(PrefsFileTest, EveryTypeKeepsItsValueAndTypeAcrossARestart) {
    {
        Prefs prefs(file);
        for (const StoredValue& stored : kStoredValues)
            store(prefs, stored);
        // Asserted while the first store is still alive, so a failed write stops the test here
        // instead of showing up as a list of wrong values below. The closing brace then destroys
        // that store before the file is opened again.
        ASSERT_TRUE(prefs.flush());
    }
    Prefs restarted(file);
    for (const StoredValue& stored : kStoredValues) {
        // Compares variants, which are equal only if both the alternative and the value match. A
        // key that is lost or has changed type yields the fallback from readAs, for example -12345
        // instead of 6 for LevelLocked.
        EXPECT_EQ(readAs(restarted, stored.key, stored.value), stored.value) << stored.key;
    }
}

TEST_F(PrefsFileTest, KeysNeverWrittenReadAsTheFallback) {
    Prefs prefs(file);
    EXPECT_FALSE(prefs.hasKey("LevelLocked"));
    EXPECT_EQ(prefs.getInt("LevelLocked"), 0);
    EXPECT_EQ(prefs.getInt("LevelLocked", 7), 7);
    EXPECT_EQ(prefs.getFloat("Music"), 0.f);
    EXPECT_EQ(prefs.getFloat("Music", 1.f), 1.f);
    EXPECT_EQ(prefs.getString("Name"), "");
    EXPECT_EQ(prefs.getString("Name", "nobody"), "nobody");
}

// A key holds one type, which the store tells; the getters of the other types see the
// fallback, also after a restart.
struct TypeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*write)(Prefs&);
    PrefsType type;
    // What getInt returns when asked with the fallback -1, so -1 here means that the key holds no
    // int. asFloat works the same way with -1.f, and asString with "fallback".
    int asInt;
    float asFloat;
    const char* asString;
};

// No getter converts: 1.f under Key reads as -1 through getInt, not as 1, and the text "7" isn't
// parsed. In the rows with two writes the last one decides the type, so an int 7 followed by a
// float 0.5 leaves nothing for getInt to find.
const TypeCase kTypeCases[] = {
    {"Int", [](Prefs& p) { p.setInt("Key", 7); }, PrefsType::Int, 7, -1.f, "fallback"},
    {"Float", [](Prefs& p) { p.setFloat("Key", 1.f); }, PrefsType::Float, -1, 1.f, "fallback"},
    {"NumberText", [](Prefs& p) { p.setString("Key", "7"); }, PrefsType::String, -1, -1.f, "7"},
    {"IntOverwrittenByFloat",
     [](Prefs& p) {
         p.setInt("Key", 7);
         p.setFloat("Key", 0.5f);
     },
     PrefsType::Float, -1, 0.5f, "fallback"},
    {"FloatOverwrittenByText",
     [](Prefs& p) {
         p.setFloat("Key", 0.5f);
         p.setString("Key", "half");
     },
     PrefsType::String, -1, -1.f, "half"},
    {"Deleted",
     [](Prefs& p) {
         p.setInt("Key", 7);
         p.deleteKey("Key");
     },
     PrefsType::Missing, -1, -1.f, "fallback"},
};

// Takes WithParamInterface rather than TestWithParam because PrefsFileTest already brings in
// ::testing::Test, and a second copy of that base would be ambiguous.
class PrefsTypeTest : public PrefsFileTest, public ::testing::WithParamInterface<TypeCase> {
protected:
    static void expectReads(const Prefs& prefs, const TypeCase& c) {
        EXPECT_EQ(prefs.typeOf("Key"), c.type);
        EXPECT_EQ(prefs.hasKey("Key"), c.type != PrefsType::Missing);
        EXPECT_EQ(prefs.getInt("Key", -1), c.asInt);
        EXPECT_EQ(prefs.getFloat("Key", -1.f), c.asFloat);
        EXPECT_EQ(prefs.getString("Key", "fallback"), c.asString);
    }
};

TEST_P(PrefsTypeTest, TellsTheTypeAndOtherGettersReadTheFallback) {
    Prefs prefs(file);
    GetParam().write(prefs);
    expectReads(prefs, GetParam());
    ASSERT_TRUE(prefs.flush());
    // The first store is still open here, so this check depends on the flush above having put the
    // change into the file.
    expectReads(Prefs(file), GetParam());
}

// The name field becomes the end of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Types, PrefsTypeTest, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys come from a server, so any text must work as a key and never as SQL.
const std::vector<std::string> kOddKeys = {
    "",
    " ",
    "LevelLocked ",
    "levellocked",
    "key with spaces",
    "it's",
    "\"quoted\"",
    "a;b;c",
    "'; DROP TABLE prefs; --",
    "x'); DELETE FROM prefs WHERE ('1'='1",
    "?1",
    "%_*",
    "back\\slash",
    "line\nbreak\ttab",
    "com.example.graveyard_3",
    "ключ",
    "墓地",
    "🕯️ candle",
    std::string("nul\0inside", 10),
    std::string("nul\0other", 9),
    std::string(2000, 'k'),
};

TEST_F(PrefsFileTest, AnyTextWorksAsAKey) {
    {
        Prefs prefs(file);
        // A neighbour that the odd keys must leave alone: the list holds the same word with a
        // trailing space and in lower case. Its value -1 equals no index and also differs from 0,
        // which getInt would return if the key were gone.
        prefs.setInt("LevelLocked", -1);
        for (size_t i = 0; i < kOddKeys.size(); ++i)
            prefs.setInt(kOddKeys[i], int(i));
        ASSERT_TRUE(prefs.flush());
        // Deletes the even indexes and keeps the odd ones, so near-equal keys end up with
        // different fates. The two keys starting with "nul" and a NUL byte sit at 18 and 19: if
        // keys were cut at the NUL, deleting the first would take the second with it.
        for (size_t i = 0; i < kOddKeys.size(); i += 2)
            prefs.deleteKey(kOddKeys[i]);
        ASSERT_TRUE(prefs.flush());
    }
    Prefs restarted(file);
    EXPECT_EQ(restarted.getInt("LevelLocked"), -1);
    for (size_t i = 0; i < kOddKeys.size(); ++i) {
        bool deleted = i % 2 == 0;
        EXPECT_EQ(restarted.hasKey(kOddKeys[i]), !deleted) << "key #" << i;
        EXPECT_EQ(restarted.getInt(kOddKeys[i], -1), deleted ? -1 : int(i)) << "key #" << i;
    }
}

TEST_F(PrefsFileTest, ChangesReachTheFileOnlyOnFlush) {
    Prefs prefs(file);
    prefs.setInt("LevelLocked", 3);
    prefs.setFloat("Music", 0.5f);
    ASSERT_TRUE(prefs.flush());

    // One overwrite, one deletion and one new key are now pending, and the store's own getters
    // must show all three before the file does.
    prefs.setInt("LevelLocked", 4);
    prefs.deleteKey("Music");
    prefs.setString("Name", "x");
    EXPECT_EQ(prefs.getInt("LevelLocked"), 4);
    EXPECT_FALSE(prefs.hasKey("Music"));
    EXPECT_EQ(prefs.getString("Name"), "x");
    {
        // Opened before the second flush, so it has to find the state of the first one: 3, 0.5 and
        // no Name.
        Prefs onDisk(file);
        EXPECT_EQ(onDisk.getInt("LevelLocked"), 3);
        EXPECT_EQ(onDisk.getFloat("Music"), 0.5f);
        EXPECT_FALSE(onDisk.hasKey("Name"));
    }

    ASSERT_TRUE(prefs.flush());
    EXPECT_FALSE(prefs.hasPendingChanges());
    Prefs onDisk(file);
    EXPECT_EQ(onDisk.getInt("LevelLocked"), 4);
    EXPECT_FALSE(onDisk.hasKey("Music"));
    EXPECT_EQ(onDisk.getString("Name"), "x");
}

TEST_F(PrefsFileTest, DeleteAllClearsTheFileOnFlushKeepingLaterWrites) {
    Prefs prefs(file);
    prefs.setInt("LevelLocked", 3);
    prefs.setInt("NewGame", 1);
    ASSERT_TRUE(prefs.flush());

    prefs.deleteAll();
    // Written after deleteAll, so the flush must clear the old rows first and then store this. In
    // the other order the 9 would be lost.
    prefs.setInt("LevelLocked", 9);
    prefs.setFloat("Sound", 0.25f);
    EXPECT_FALSE(prefs.hasKey("NewGame"));
    // The temporary store reads the file, where the deletion hasn't arrived yet, while the line
    // above asks the store that holds it as pending.
    EXPECT_EQ(Prefs(file).getInt("NewGame"), 1);

    ASSERT_TRUE(prefs.flush());
    Prefs onDisk(file);
    EXPECT_FALSE(onDisk.hasKey("NewGame"));
    EXPECT_EQ(onDisk.getInt("LevelLocked"), 9);
    EXPECT_EQ(onDisk.getFloat("Sound"), 0.25f);
}

TEST_F(PrefsFileTest, DestroyingTheStoreSavesWhatIsPending) {
    // The temporary is destroyed at the end of this statement, so its destructor has to write the
    // value before the next line opens the file.
    Prefs(file).setInt("MissionSelected", 2);
    EXPECT_EQ(Prefs(file).getInt("MissionSelected"), 2);
}

TEST_F(PrefsFileTest, CreatesMissingFolders) {
    std::filesystem::path nested = dir / "a" / "b" / Prefs::kFileName;
    Prefs prefs(nested);
    EXPECT_TRUE(prefs.isSaving());
    prefs.setInt("LevelLocked", 1);
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(Prefs(nested).getInt("LevelLocked"), 1);
}

// No progress value or volume is ever NaN or infinite, and the file cannot hold NaN, so storing
// one would read back differently after a restart.
class PrefsNonFiniteTest : public PrefsFileTest, public ::testing::WithParamInterface<float> {};

TEST_P(PrefsNonFiniteTest, IsRefusedWithAWarningNamingTheKey) {
    Prefs prefs(file);
    prefs.setFloat("Music", 0.5f);
    // Starts after the valid write, so the single line expected below can only come from the
    // refused one.
    LogCapture log;
    prefs.setFloat("Music", GetParam());
    EXPECT_EQ(prefs.getFloat("Music"), 0.5f);
    // An assertion rather than an expectation, because the checks below index the first line and
    // would read past the end of an empty list.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("\"Music\": expected a finite number"), std::string::npos)
        << log.lines()[0].text;
    // The refused write must not disturb the pending 0.5, which still has to reach the file.
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(Prefs(file).getFloat("Music"), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Values, PrefsNonFiniteTest,
                         ::testing::Values(std::nanf(""), std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity()));

TEST(PrefsWithoutFile, KeepsValuesInMemoryAndFlushSucceeds) {
    Prefs prefs;
    prefs.setInt("LevelLocked", 2);
    EXPECT_FALSE(prefs.isSaving());
    EXPECT_TRUE(prefs.flush());
    EXPECT_FALSE(prefs.hasPendingChanges());
    EXPECT_EQ(prefs.getInt("LevelLocked"), 2);
}

TEST(PrefsActive, IsTheStoreTheAppSetElseOneWithoutFile) {
    Context context;
    Prefs& withoutFile = Prefs::active();
    EXPECT_FALSE(withoutFile.isSaving());
    // Repeated calls must return the same object, since the checks below recognise the store
    // without a file by its address.
    EXPECT_EQ(&Prefs::active(), &withoutFile);
    {
        Prefs appStore;
        Prefs::setActive(&appStore);
        EXPECT_EQ(&Prefs::active(), &appStore);
    }
    EXPECT_EQ(&Prefs::active(), &withoutFile) << "a destroyed store must not stay active";

    Prefs another;
    Prefs::setActive(&another);
    // The store set just before is still alive, so it is the null pointer that brings back the one
    // without a file, not a destructor as in the block above.
    Prefs::setActive(nullptr);
    EXPECT_EQ(&Prefs::active(), &withoutFile);
}

// Sets or unsets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // An empty optional unsets the variable, while an empty string sets it to nothing; the data
    // folder cases need both.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string before apply() runs, because the pointer from getenv may no longer
        // be valid once the variable changes.
        if (const char* old = std::getenv(name)) old_ = old;
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Held as a bare pointer and used again in the destructor, so the name must outlive this
    // object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

struct DataDirCase {
    const char* name;
    std::optional<std::string> dataHome;
    std::optional<std::string> home;
    std::string expected;
};

// Where the data lives when $HOME says nothing usable: the home the system keeps for the user;
// nowhere (never the working folder) for a user the system does not know.
std::string dataDirInTheUsersHome() {
    // Looks the user up by id in the system's user database, so the answer doesn't depend on the
    // HOME value that a test puts in place.
    const passwd* user = ::getpwuid(::getuid());
    return user ? std::string(user->pw_dir) + "/.local/share/gravelight" : "";
}

class PrefsDataDirTest : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(PrefsDataDirTest, FollowsTheXdgRules) {
    ScopedEnv dataHome("XDG_DATA_HOME", GetParam().dataHome);
    ScopedEnv home("HOME", GetParam().home);
    EXPECT_EQ(Prefs::defaultDataDir(), std::filesystem::path(GetParam().expected));
}

// An unset, empty or relative XDG_DATA_HOME is passed over in favour of HOME: "xdg" with the home
// "/home/ann" gives "/home/ann/.local/share/gravelight". HOME is judged the same way, and when it
// fails too, the expected folder comes from dataDirInTheUsersHome().
INSTANTIATE_TEST_SUITE_P(
    Env, PrefsDataDirTest,
    ::testing::Values(
        DataDirCase{"DataHome", "/data/xdg", "/home/ann", "/data/xdg/gravelight"},
        DataDirCase{"NoDataHome", std::nullopt, "/home/ann", "/home/ann/.local/share/gravelight"},
        DataDirCase{"EmptyDataHome", "", "/home/ann", "/home/ann/.local/share/gravelight"},
        DataDirCase{"RelativeDataHome", "xdg", "/home/ann", "/home/ann/.local/share/gravelight"},
        DataDirCase{"Neither", std::nullopt, std::nullopt, dataDirInTheUsersHome()},
        DataDirCase{"EmptyHome", std::nullopt, "", dataDirInTheUsersHome()},
        DataDirCase{"RelativeHome", std::nullopt, "ann", dataDirInTheUsersHome()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
