// What only a store on a PostgreSQL server meets: its location, connections
// that fail or are lost, and users the server does not let in.
#include <gtest/gtest.h>

#include "host/storage/SettingsStore.h"
#include "support/StorageDoubles.h"
#include "support/StoreBackends.h"
#include "zrstd/Strings.h"

using host::SettingsStore;
using testsupport::PostgresTestDatabase;

namespace {

std::string Refusal(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ZRERR::Error& error) {
        EXPECT_TRUE(error.IsLocalized()) << error.what();
        EXPECT_EQ(error.GetCode(), 0x2003);
        return ZRSTD::ToUtf8(error.GetMessage());
    }
    ADD_FAILURE() << "nothing was refused";
    return {};
}

void Put(SettingsStore& store, std::int32_t value)
{
    store.ObjectStorage(L"policy:P")->Replace(L"1103", L"1.0.0.0", L"86", ZRPAR::CreateParamsBody({{L"v", value}}).Get());
}

std::int32_t Stored(SettingsStore& store)
{
    return ZRPAR::GetIntValue(testsupport::ReadStored(*store.ObjectStorage(L"policy:P"), L"86"), L"v");
}

class ServerStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (testsupport::PostgresServer().empty()) GTEST_SKIP() << testsupport::kNoPostgresServer;
        m_database = std::make_unique<PostgresTestDatabase>(testsupport::PostgresServer());
    }
    std::unique_ptr<PostgresTestDatabase> m_database;
};

}  // namespace

TEST(StoreLocation, AUriNamesAServerAndAnythingElseAFile)
{
    const struct {
        const char* location;
        bool server;
    } cases[] = {
        {"postgresql://db.example/console", true}, {"postgres:///console?host=/run/postgresql", true},
        {"/srv/console.db", false},                {"console.db", false},
        {"postgresql:/one-slash", false},          {"mysql://db/console", false},
        {"./postgresql://x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(host::IsServerLocation(c.location), c.server) << c.location;
}

TEST(StoreLocation, APasswordIsNeverShown)
{
    const struct {
        const char* location;
        const char* shown;
    } cases[] = {
        {"postgresql://alice:s3cret@db.example:5433/console", "postgresql://alice:***@db.example:5433/console"},
        {"postgres://alice:p%40ss@db/console?sslmode=require", "postgres://alice:***@db/console?sslmode=require"},
        {"postgresql://alice@db/console", "postgresql://alice@db/console"},
        {"postgresql:///console?host=/tmp&password=s3cret&user=alice",
         "postgresql:///console?host=/tmp&password=***&user=alice"},
        {"postgresql://db/console?password=s3cret", "postgresql://db/console?password=***"},
        {"postgresql://a:b@db/c?password=d", "postgresql://a:***@db/c?password=***"},
        {"/srv/user:secret@console.db", "/srv/user:secret@console.db"},  // a file name is what it is
    };
    for (const auto& c : cases) EXPECT_EQ(host::RedactLocation(c.location), c.shown) << c.location;
}

TEST(StoreLocation, AServerThatCannotBeReachedIsOneLineWithoutThePassword)
{
    const std::string location = "postgresql://alice:s3cret@/console?host=/nonexistent-ngt-socket-folder&port=5999";
    const std::string message = Refusal([&] { SettingsStore::Open(location); });
    EXPECT_EQ(message.rfind("cannot connect to the settings store \"postgresql://alice:***@/console?host=", 0), 0u)
        << message;
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

TEST_F(ServerStore, AUserTheServerDoesNotLetCreateTablesIsRefusedAndNothingIsMade)
{
    const std::string role = m_database->Name() + "_reader";
    m_database->Execute("CREATE ROLE " + role + " LOGIN");
    const std::string asReader = m_database->Uri() + "&user=" + role;
    const std::string message = Refusal([&] { SettingsStore::Open(asReader); });
    EXPECT_NE(message.find("refuses this user: permission denied"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    SettingsStore::Options existing;
    existing.create = false;
    const std::string none = Refusal([&] { SettingsStore::Open(m_database->Uri(), existing); });
    EXPECT_NE(none.find("holds no settings store"), std::string::npos) << none;  // the transaction left nothing

    // made by its owner, the store refuses the reader's writes, one by one
    Put(*SettingsStore::Open(m_database->Uri()), 1);
    m_database->Execute("GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role);
    auto reader = SettingsStore::Open(asReader);
    EXPECT_EQ(Stored(*reader), 1);
    const std::string write = Refusal([&] { Put(*reader, 2); });
    EXPECT_NE(write.find("refuses this user: permission denied for table"), std::string::npos) << write;
    m_database->Execute("DROP OWNED BY " + role + "; DROP ROLE " + role);
}

TEST_F(ServerStore, AServerThatGoesAwayMidChangeLeavesTheLastCommitAndSaysSo)
{
    auto store = SettingsStore::Open(m_database->Uri());
    Put(*store, 1);
    const std::string message = Refusal([&] {
        store->InTransaction([&] {
            Put(*store, 2);
            store->SetConfig(L"functionality", L"0x4");
            // the console's connection ends as when the server restarts
            m_database->Execute("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = '" +
                                m_database->Name() + "' AND application_name = 'ngt-console'");
            store->PutCatalogueEntry(L"policy:P", L"policy", nullptr);
        });
    });
    EXPECT_NE(message.find("the connection to the settings store"), std::string::npos) << message;
    EXPECT_NE(message.find("was lost"), std::string::npos) << message;
    EXPECT_NE(message.find("not written"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // the next use says the same, and nothing of the change is there
    EXPECT_NE(Refusal([&] { Stored(*store); }).find("was lost"), std::string::npos);
    auto reopened = SettingsStore::Open(m_database->Uri());
    EXPECT_EQ(Stored(*reopened), 1);
    EXPECT_FALSE(reopened->GetConfig(L"functionality"));
    EXPECT_TRUE(reopened->IntegrityProblems().empty());
}

TEST_F(ServerStore, TheStoresOwnRulesAreCheckedBeyondTheServers)
{
    auto store = SettingsStore::Open(m_database->Uri());
    Put(*store, 1);
    EXPECT_TRUE(store->IntegrityProblems().empty());
    m_database->Execute("UPDATE revision_counter SET last = 0");
    EXPECT_EQ(store->IntegrityProblems(),
              std::vector<std::string>{"3 sections carry a revision newer than the revision counter"});
    m_database->Execute("INSERT INTO revision_counter VALUES (5)");
    EXPECT_EQ(store->IntegrityProblems(), std::vector<std::string>{"the revision counter has 2 rows instead of one"});
}
