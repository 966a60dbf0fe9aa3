// The PDF printer's key, read back through the registry itself.
#include "platform/Failure.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/win32/WindowsApi.h"

#include <gtest/gtest.h>

namespace {

// The key every test writes under HKEY_CURRENT_USER; SetUp deletes it again before each test.
const std::string kKey = "Software\\Veskari PDF Writer";

struct RawValue {
    DWORD type = 0;
    std::string bytes; // as stored, the terminating zero included
};

RawValue readAnsi(const char* name) {
    RawValue value;
    DWORD size = 0;
    // A first call with no buffer only asks for the size. A missing value yields a RawValue with
    // type 0 and no bytes.
    if (RegGetValueA(HKEY_CURRENT_USER, kKey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                     nullptr, &size) != ERROR_SUCCESS)
        return {};
    value.bytes.resize(size);
    RegGetValueA(HKEY_CURRENT_USER, kKey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                 value.bytes.data(), &size);
    // Trimmed to the size the second call reports.
    value.bytes.resize(size);
    return value;
}

class RegistryKeyValueStoreTest : public ::testing::Test {
protected:
    // Each test starts with the key and all its values gone, whatever earlier tests or runs left.
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kKey.c_str()); }

    std::unique_ptr<KeyValueStore> m_store = platform::createKeyValueStore();
};

TEST_F(RegistryKeyValueStoreTest, CreatesTheKeyAndWritesBothStringValues) {
    m_store->writeStrings(kKey, {{"OutputFile", "D:\\Out\\Site Plan.pdf"}, {"BypassSaveAs", "1"}});

    const RawValue output = readAnsi("OutputFile");
    EXPECT_EQ(output.type, DWORD(REG_SZ));
    // Twenty characters and the terminating zero make 21 bytes.
    EXPECT_EQ(output.bytes, std::string("D:\\Out\\Site Plan.pdf", 21));
    const RawValue bypass = readAnsi("BypassSaveAs");
    EXPECT_EQ(bypass.type, DWORD(REG_SZ));
    // One character plus its zero.
    EXPECT_EQ(bypass.bytes, std::string("1", 2));
    EXPECT_EQ(m_store->readString(kKey, "OutputFile"), "D:\\Out\\Site Plan.pdf");
}

TEST_F(RegistryKeyValueStoreTest, KeepsTheLastPathWritten) {
    m_store->writeStrings(kKey, {{"OutputFile", "D:\\Out\\First.pdf"}, {"BypassSaveAs", "1"}});
    m_store->writeStrings(kKey, {{"OutputFile", "D:\\Out\\Second.pdf"}, {"BypassSaveAs", "1"}});
    EXPECT_EQ(m_store->readString(kKey, "OutputFile"), "D:\\Out\\Second.pdf");
    EXPECT_EQ(m_store->readString(kKey, "BypassSaveAs"), "1");
}

TEST_F(RegistryKeyValueStoreTest, WritesThePathInTheAnsiCodePage) {
    // The expected bytes hold for code page 1252 only.
    if (GetACP() != 1252)
        GTEST_SKIP() << "code page " << GetACP();
    m_store->writeStrings(kKey, {{"OutputFile", "D:\\Büro\\Plan.pdf"}});
    // Sixteen characters and the zero make 17 bytes, with the accented one stored as a single
    // byte. readString gives back the UTF-8 text.
    EXPECT_EQ(readAnsi("OutputFile").bytes, std::string("D:\\B\xFCro\\Plan.pdf", 17));
    EXPECT_EQ(m_store->readString(kKey, "OutputFile"), "D:\\Büro\\Plan.pdf");
}

TEST_F(RegistryKeyValueStoreTest, RefusesAPathTheCodePageCannotHoldAndLeavesTheKeyAsItWas) {
    // Under UTF-8 every character fits, so there would be nothing to refuse.
    if (GetACP() == CP_UTF8)
        GTEST_SKIP() << "the code page holds every character";
    m_store->writeStrings(kKey, {{"OutputFile", "D:\\Out\\Old.pdf"}, {"BypassSaveAs", "1"}});
    EXPECT_THROW(m_store->writeStrings(kKey, {{"OutputFile", "D:\\Out\\\xF0\x9F\x93\x85.pdf"},
                                              {"BypassSaveAs", "1"}}),
                 Failure);
    // The refused write left the earlier path in place.
    EXPECT_EQ(m_store->readString(kKey, "OutputFile"), "D:\\Out\\Old.pdf");
}

TEST_F(RegistryKeyValueStoreTest, TheLockIsHeldByOneStoreAtATime) {
    std::unique_ptr<KeyValueStore> other = platform::createKeyValueStore();
    std::unique_ptr<KeyLock> held = m_store->tryLock(kKey);
    ASSERT_NE(held, nullptr);
    // While one store holds the lock, a second store's tryLock gives null; destroying the KeyLock
    // releases it.
    EXPECT_EQ(other->tryLock(kKey), nullptr);
    held.reset();
    EXPECT_NE(other->tryLock(kKey), nullptr);
}

TEST(AnsiCodePageTest, SaysWhichCharactersTheCodePageLacks) {
    if (GetACP() != 1252)
        GTEST_SKIP() << "code page " << GetACP();
    // The first text fits code page 1252 wholly, so lossy stays false. The second does not, yet
    // still yields bytes, with lossy set.
    const auto accented = platform::toAnsiCodePage("B\xC3\xBCro \xE2\x82\xAC");
    ASSERT_TRUE(accented.has_value());
    EXPECT_EQ(accented->bytes, "B\xFCro \x80");
    EXPECT_FALSE(accented->lossy);
    const auto chinese = platform::toAnsiCodePage("\xE8\xAE\xA1\xE5\x88\x92");
    ASSERT_TRUE(chinese.has_value());
    EXPECT_TRUE(chinese->lossy);
}

TEST_F(RegistryKeyValueStoreTest, ReadsNothingFromAMissingKeyOrValue) {
    EXPECT_EQ(m_store->readString(kKey, "OutputFile"), std::nullopt);
    m_store->writeStrings(kKey, {{"BypassSaveAs", "1"}});
    // A missing value reads as nullopt even when its key exists.
    EXPECT_EQ(m_store->readString(kKey, "OutputFile"), std::nullopt);
}

} // namespace
