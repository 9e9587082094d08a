#include <gtest/gtest.h>

#include "TestSigner.h"
#include "framework/update/UpdateAddress.h"
#include "framework/update/UpdateControl.h"
#include "framework/update/UpdateVersion.h"
#include "framework/update/WebUpdate.h"

using namespace qv;
using qv::test::TestSigner;

namespace {

const QByteArray Sha = QByteArray(64, 'a');

QByteArray body(const QByteArray &version = "3.2.5.0", const QByteArray &flags = "")
{
    return "Zubrintek\nVersion=" + version + "\n" + flags + "File=QV3\tQV3\t12\t" + Sha + "\n";
}

TEST(UpdateVersion, VersionTextToNumber)
{
    const struct {
        const char *text;
        int number;
    } cases[] = {
        {"3.2.4.0", 30204}, {"3.2.4", 30200}, {"3.2", 30000},       {"3", 0},
        {"3.x.4.0", 30004}, {"", 0},          {"3.02.04.9", 30204}, {"x.2.4.0", 204},
    };
    for (const auto &c : cases) EXPECT_EQ(VersionTextToNumber(c.text), c.number) << c.text;
}

TEST(UpdateVersion, CompareCountsEveryPart)
{
    EXPECT_GT(CompareVersionTexts("3.2.4.1", "3.2.4.0"), 0);
    EXPECT_LT(CompareVersionTexts("3.2.4.0", "3.10.0.0"), 0);
    EXPECT_EQ(CompareVersionTexts("3.02.04.0", "3.2.4.0"), 0);
}

TEST(UpdateControl, ReadsASignedFile)
{
    TestSigner signer;
    const UpdateControlResult r = ReadUpdateControl(
        signer.signedControl(body("3.2.5.0", "Unconditional=1\nRestart=1\nLater=kept\n") +
                             "File=lib/data.bin\thttps://elsewhere/d\t0\t" + QByteArray(64, 'B') +
                             "\n"),
        signer.publicKey());
    ASSERT_TRUE(r.control) << int(r.error);
    EXPECT_EQ(r.control->version, "3.2.5.0");
    EXPECT_TRUE(r.control->unconditional);
    EXPECT_TRUE(r.control->restart);
    ASSERT_EQ(r.control->files.size(), 2);
    EXPECT_EQ(r.control->files[0].name, "QV3");
    EXPECT_EQ(r.control->files[0].size, 12);
    EXPECT_EQ(r.control->files[0].sha256, QByteArray(32, char(0xaa)));
    EXPECT_EQ(r.control->files[1].name, "lib/data.bin");
    EXPECT_EQ(r.control->files[1].sha256, QByteArray(32, char(0xbb)));
}

// Nothing of a file that does not verify is handed out, whatever was changed.
TEST(UpdateControl, RefusesWhatDoesNotVerify)
{
    TestSigner signer, stranger;
    QByteArray tampered = signer.signedControl(body());
    tampered.replace("3.2.5.0", "3.2.6.0");
    QByteArray badBase64 = signer.signedControl(body());
    badBase64.replace("Ed25519=", "Ed25519=!");
    const struct {
        const char *what;
        QByteArray text;
        QByteArray key;
        UpdateControlError error;
    } cases[] = {
        {"tampered", tampered, signer.publicKey(), UpdateControlError::BadSignature},
        {"other signer", stranger.signedControl(body()), signer.publicKey(),
         UpdateControlError::BadSignature},
        {"no key built in", signer.signedControl(body()), QByteArray(),
         UpdateControlError::BadSignature},
        {"bad base64", badBase64, signer.publicKey(), UpdateControlError::BadSignature},
        {"unsigned", body(), signer.publicKey(), UpdateControlError::NotSigned},
        {"signature text only", "Zubrintek\n", signer.publicKey(), UpdateControlError::NotSigned},
        {"wrong opening", signer.signedControl("Other\n" + body().mid(10)), signer.publicKey(),
         UpdateControlError::NotAControlFile},
        {"too large", signer.signedControl(body() + QByteArray(70000, '#') + "\n"),
         signer.publicKey(), UpdateControlError::TooLarge},
    };
    for (const auto &c : cases) {
        const UpdateControlResult r = ReadUpdateControl(c.text, c.key);
        EXPECT_FALSE(r.control) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

// Signed but unusable: a name leaving the program's folder, a broken entry or a missing part.
TEST(UpdateControl, RefusesMalformedSignedFiles)
{
    TestSigner signer;
    const QByteArray file = "\tQV3\t12\t" + Sha + "\n";
    const QByteArray bodies[] = {
        "Zubrintek\nFile=QV3" + file,                                    // no version
        "Zubrintek\nVersion=3.2.5.0\n",                                  // no file
        "Zubrintek\nVersion=3.2\nFile=QV3" + file,                       // short version
        body() + "Version=3.2.6.0\n",                                    // two versions
        body("3.2.5.0", "Restart=yes\n"),                                // flag not 0/1
        "Zubrintek\nVersion=3.2.5.0\nFile=../QV3" + file,                // leaves the folder
        "Zubrintek\nVersion=3.2.5.0\nFile=/usr/bin/QV3" + file,          // absolute
        "Zubrintek\nVersion=3.2.5.0\nFile=a//b" + file,                  // empty part
        "Zubrintek\nVersion=3.2.5.0\nFile=QV3\tQV3\t-1\t" + Sha + "\n",  // negative size
        "Zubrintek\nVersion=3.2.5.0\nFile=QV3\tQV3\t12\tabc\n",          // short digest
        "Zubrintek\nVersion=3.2.5.0\nFile=QV3\tQV3\t12\t" + QByteArray(64, 'g') + "\n",
        body() + "File=QV3" + file,  // same file twice
        body() + "no equals sign\n",
    };
    for (const QByteArray &b : bodies) {
        const UpdateControlResult r =
            ReadUpdateControl(signer.signedControl(b), signer.publicKey());
        EXPECT_EQ(r.error, UpdateControlError::Malformed) << b.constData();
    }
}

TEST(UpdateControl, FileAddress)
{
    UpdateFile file;
    file.address = "bin/QV3";
    EXPECT_EQ(UpdateFileAddress("https://host/qv3/QV3.INF", file), "https://host/qv3/bin/QV3");
    file.address = "http://other:8080/QV3";
    EXPECT_EQ(UpdateFileAddress("https://host/qv3/QV3.INF", file), "http://other:8080/QV3");
}

TEST(UpdateAddress, ByConnectionType)
{
    int probes = 0;
    auto answering = [&probes](int answer) {
        return [&probes, answer] {
            ++probes;
            return answer;
        };
    };
    const struct {
        const char *name;
        int type;
        int probeAnswer;
        const char *address;
        int probes;
    } cases[] = {
        {"qv3/QV3.INF", 1, ProbeTlsAnswered, "http://h/qv3/QV3.INF", 0},
        {"qv3/QV3.INF", 2, ProbeNoAnswer, "https://h/qv3/QV3.INF", 0},
        {"qv3/QV3.INF", 0, ProbeTlsAnswered, "https://h/qv3/QV3.INF", 1},
        {"qv3/QV3.INF", 0, ProbePlainAnswered, "http://h/qv3/QV3.INF", 1},
        {"qv3/QV3.INF", 0, ProbeNoAnswer, "http://h/qv3/QV3.INF", 1},
        {"qv3/QV3.INF", 3, ProbeTlsAnswered, "", 0},
        {"https://x/y.INF", 0, ProbePlainAnswered, "https://x/y.INF", 0},
        {"httpfoo", 1, ProbeNoAnswer, "httpfoo", 0},
        {"HTTP://x/y.INF", 1, ProbeNoAnswer, "http://h/HTTP://x/y.INF", 0},
    };
    for (const auto &c : cases) {
        probes = 0;
        EXPECT_EQ(UpdateFileURL(c.name, c.type, "h", answering(c.probeAnswer)), c.address)
            << c.name << " " << c.type;
        EXPECT_EQ(probes, c.probes) << c.name << " " << c.type;
    }
    // Without an update server there is no address and nothing is probed; a full address needs
    // no server.
    probes = 0;
    for (int type : {0, 1, 2})
        EXPECT_EQ(UpdateFileURL("qv3/QV3.INF", type, "", answering(ProbePlainAnswered)), "")
            << type;
    EXPECT_EQ(UpdateFileURL("https://x/y.INF", 0, "", answering(ProbePlainAnswered)),
              "https://x/y.INF");
    EXPECT_EQ(probes, 0);
}

TEST(WebUpdate, VersionCheck)
{
    TestSigner signer;
    const struct {
        const char *what;
        QByteArray control;
        UpdateType type;
        bool available;
    } cases[] = {
        {"newer build", body("3.2.4.1"), UpdateType::MinorUpdate, true},
        {"same", body("3.2.4.0"), UpdateType::MinorUpdate, false},
        {"older", body("3.1.9.9"), UpdateType::MinorUpdate, false},
        // An old signed file served again never offers its older version to a check.
        {"older, unconditional", body("3.1.0.0", "Unconditional=1\n"), UpdateType::MinorUpdate,
         false},
        {"same, unconditional", body("3.2.4.0", "Unconditional=1\n"), UpdateType::MinorUpdate,
         true},
        {"older, full update", body("3.1.0.0"), UpdateType::FullUpdate, true},
    };
    for (const auto &c : cases) {
        int fetches = 0;
        const QByteArray text = signer.signedControl(c.control);
        TsWebUpdate update(
            "http://h/qv3/QV3.INF",
            [&](const QString &address) {
                ++fetches;
                EXPECT_EQ(address, "http://h/qv3/QV3.INF");
                return std::optional<QByteArray>(text);
            },
            signer.publicKey(), "3.2.4.0");
        update.appUpdateType = c.type;
        EXPECT_EQ(update.newVersionAvailable(), c.available) << c.what;
        EXPECT_EQ(update.curVersionInfo(), "3.2.4.0");
        EXPECT_FALSE(update.newVersionInfo().isEmpty()) << c.what;
        update.newVersionAvailable();
        EXPECT_EQ(fetches, 1) << c.what;
    }
}

TEST(WebUpdate, UnreadableControlOffersNothing)
{
    TestSigner signer, stranger;
    const QByteArray foreign = stranger.signedControl(body("9.0.0.0", "Unconditional=1\n"));
    const struct {
        const char *what;
        std::optional<QByteArray> fetched;
        UpdateControlError error;
    } cases[] = {
        {"unreachable", std::nullopt, UpdateControlError::Unreachable},
        {"foreign signer", foreign, UpdateControlError::BadSignature},
    };
    for (const auto &c : cases) {
        TsWebUpdate update(
            "http://h/QV3.INF", [&](const QString &) { return c.fetched; }, signer.publicKey(),
            "3.2.4.0");
        update.appUpdateType = UpdateType::FullUpdate;
        EXPECT_FALSE(update.newVersionAvailable()) << c.what;
        EXPECT_EQ(update.controlError(), c.error) << c.what;
        EXPECT_TRUE(update.newVersionInfo().isEmpty()) << c.what;
    }
}

}  // namespace
