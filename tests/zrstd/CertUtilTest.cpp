#include "zrstd/CertUtil.h"

#include <gtest/gtest.h>

#include <random>

#include "support/TestCertificates.h"
#include "zrpar/CertParams.h"
#include "zrstd/Crypto.h"
#include "zrstd/Error.h"
#include "zrstd/Strings.h"

using namespace ZRCERTUTIL;
using testsupport::MakeTestCertificate;

namespace {

std::string Convert(const std::string& bytes) { return ConvertAnyX509ToPEM(bytes.data(), bytes.size()); }
std::string Convert(const std::vector<std::uint8_t>& bytes) { return ConvertAnyX509ToPEM(bytes.data(), bytes.size()); }

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string PemBlock(const std::string& label, const std::vector<std::uint8_t>& der)
{
    return "-----BEGIN " + label + "-----\n" + ZRSTD::Base64Encode(der.data(), der.size(), 64) + "\n-----END " + label +
           "-----\n";
}

// The error the utility raised for the bytes, or 0 when it took them.
long ErrorOf(const void* data, std::size_t size)
{
    try {
        ConvertAnyX509ToPEM(data, size);
        return 0;
    } catch (const ZRERR::Error& error) {
        EXPECT_EQ(error.GetModule(), "ZRCERTUTIL");
        return error.GetCode();
    }
}
long ErrorOf(const std::string& bytes) { return ErrorOf(bytes.data(), bytes.size()); }

}  // namespace

TEST(CertUtil, EveryEncodingOfACertificateGivesTheSamePem)
{
    const auto made = MakeTestCertificate();
    const std::string key = "-----BEGIN PRIVATE KEY-----\nMIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg\n-----END PRIVATE KEY-----\n";
    const struct {
        const char* encoding;
        std::string bytes;
    } cases[] = {
        {"PEM", made.pem},
        {"PEM with CRLF and text around it", "Bag Attributes\r\n" + ZRSTD::ToUtf8(ZRSTD::ReplaceAll(
                                                 ZRSTD::FromUtf8(made.pem), L"\n", L"\r\n")) + "trailing words\r\n"},
        {"PEM after a private key, which is not copied", key + made.pem},
        {"PEM labelled X509 CERTIFICATE", PemBlock("X509 CERTIFICATE", made.der)},
        {"DER", Text(made.der)},
        {"DER with a trailing line break", Text(made.der) + "\r\n"},
        {"base64 of DER without PEM lines", ZRSTD::Base64Encode(made.der.data(), made.der.size(), 76)},
        {"PKCS #7 bundle in DER", Text(made.bundleDer)},
        {"PKCS #7 bundle in PEM", PemBlock("PKCS7", made.bundleDer)},
        {"base64 of a PKCS #7 bundle", ZRSTD::Base64Encode(made.bundleDer.data(), made.bundleDer.size())},
    };
    for (const auto& entry : cases) EXPECT_EQ(Convert(entry.bytes), made.pem) << entry.encoding;

    const auto other = MakeTestCertificate({{{"CN", "second"}}, ""});
    EXPECT_EQ(Convert(made.pem + other.pem), made.pem + other.pem);  // a chain keeps its order
}

TEST(CertUtil, TheDescriptionNamesThumbprintSubjectAndAlternativeNames)
{
    const struct {
        testsupport::CertificateRequest request;
        std::wstring subject, altNames;
    } cases[] = {
        {{}, L"CN=adm.corp, O=Example, C=RU", L"DNS:adm.corp, IP:10.0.0.1"},
        {{{{"CN", "Сервер администрирования"}, {"OU", "a,b+c"}},
          "email:admin@corp.example,URI:https://adm.corp/,IP:2001:db8::1,DNS:*.corp"},
         L"OU=a\\,b\\+c, CN=Сервер администрирования",
         L"email:admin@corp.example, URI:https://adm.corp/, IP:2001:db8::1, DNS:*.corp"},
        {{{{"CN", "bare"}}, ""}, L"CN=bare", L""},
    };
    for (const auto& entry : cases) {
        const auto made = MakeTestCertificate(entry.request);
        const CertificateFields fields = DescribeCertificate(made.pem);
        EXPECT_EQ(ZRSTD::ToUtf8(fields.sha1Thumbprint), made.sha1Hex);
        EXPECT_EQ(fields.subject, entry.subject);
        EXPECT_EQ(fields.subjectAltNames, entry.altNames);

        auto params = Certificate2Params(Convert(made.der));
        EXPECT_EQ(static_cast<ZRPAR::StringValue*>(params->FindValue(L"CertSha1Thumbprint"))->GetValue(),
                  fields.sha1Thumbprint);
        EXPECT_EQ(static_cast<ZRPAR::StringValue*>(params->FindValue(L"CertSubject"))->GetValue(), entry.subject);
        EXPECT_EQ(params->DoesExist(L"CertSubjectAltNames"), !entry.altNames.empty());
    }
}

TEST(CertUtil, BadBytesAreRefusedWithAnError)
{
    const auto made = MakeTestCertificate();
    const std::string der = Text(made.der);
    std::string nested;
    for (int i = 0; i < 5000; ++i) nested += "\x30\x80";
    std::string randomBytes(2048, '\0');
    std::mt19937 random(7);
    for (char& c : randomBytes) c = static_cast<char>(random());
    const struct {
        const char* what;
        std::string bytes;
        long code;
    } cases[] = {
        {"nothing", "", kNotCertificate},
        {"plain text", "this is no certificate\n", kNotCertificate},
        {"only a private key", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", kNotCertificate},
        {"a BEGIN line cut short", "-----BEGIN CERTIFI", kNotCertificate},
        {"a block without its END", "-----BEGIN CERTIFICATE-----\nMIIB", kNotCertificate},
        {"a block of no base64", "-----BEGIN CERTIFICATE-----\n!!!\n-----END CERTIFICATE-----\n", kNotCertificate},
        {"a block of base64 of no certificate", PemBlock("CERTIFICATE", {1, 2, 3, 4, 5}), kNotCertificate},
        {"a good certificate and a damaged one", made.pem + PemBlock("CERTIFICATE", {0x30, 0x03, 1, 2}), kNotCertificate},
        {"an empty PKCS #7 block", "-----BEGIN PKCS7-----\n-----END PKCS7-----\n", kNotCertificate},
        {"DER followed by other bytes", der + "xyz", kNotCertificate},
        {"DER with its first byte changed", "\x31" + der.substr(1), kNotCertificate},
        {"indefinite lengths nested deeply", nested, kNotCertificate},
        {"random bytes", randomBytes, kNotCertificate},
        {"more than a certificate file holds", std::string(kMaxCertificateFileSize + 1, 'A'), kTooLarge},
    };
    for (const auto& entry : cases) EXPECT_EQ(ErrorOf(entry.bytes), entry.code) << entry.what;
    EXPECT_EQ(ErrorOf(nullptr, 10), kNotCertificate);
    EXPECT_THROW(DescribeCertificate("no certificate"), ZRERR::Error);
}

TEST(CertUtil, EveryTruncationIsRefusedAndNoChangedByteCrashes)
{
    const auto made = MakeTestCertificate();
    for (const std::vector<std::uint8_t>& der : {made.der, made.bundleDer})
        for (std::size_t size = 1; size < der.size(); ++size)
            ASSERT_NE(ErrorOf(der.data(), size), 0) << "DER cut to " << size << " bytes was taken";
    const std::size_t pemEnd = made.pem.find("-----END CERTIFICATE-----") + 25;
    for (std::size_t size = 1; size < pemEnd; ++size)
        ASSERT_NE(ErrorOf(made.pem.data(), size), 0) << "PEM cut to " << size << " bytes was taken";

    // a changed byte may still be a certificate (nothing here checks its
    // signature); either way the answer is PEM or the utility's error
    for (std::size_t at = 0; at < made.der.size(); ++at) {
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            auto changed = made.der;
            changed[at] ^= flip;
            const long code = ErrorOf(changed.data(), changed.size());
            ASSERT_TRUE(code == 0 || code == kNotCertificate) << "byte " << at;
        }
    }
}
