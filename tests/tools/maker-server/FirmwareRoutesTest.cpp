/*
 * Puts one firmware file into the catalogue of a local maker server and downloads it in different
 * ways. The fixture keeps its own copy of the catalogue entry, and the tests compare status,
 * headers and body with that copy. The first test covers ranges and their conditions; the second
 * covers HEAD and the knobs that change how a download is answered. Knobs belong to the server and
 * act on a path, so a lasting one has to be switched off before the next step.
 */
#include "support/LocalMakerServer.h"

#include "maker-server/MakerServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

struct FirmwareRoutesTest : ::testing::Test {
    // The download path contains the id handed out by the catalogue, so the file has to be added
    // first.
    void SetUp() override
    {
        const qint64 id = server->catalogue().addFirmware(QStringLiteral("3.1.0"), 200000);
        path = "/api/firmware/" + std::to_string(id) + "/download/";
        file = *server->catalogue().file(path);
    }
    httplib::Result get(const httplib::Headers& headers = {})
    {
        httplib::Client client("127.0.0.1", server->port());
        return client.Get(path.c_str(), headers);
    }
    std::string whole() const { return file.bytes->toStdString(); }

    test::LocalMakerServer server;
    std::string path;
    maker::CatalogueFile file;
};

} // namespace

TEST_F(FirmwareRoutesTest, RangesAreJudgedByTheServerItself)
{
    const std::size_t size = file.bytes->size();
    const std::string sizeText = std::to_string(size);
    struct Case {
        const char* name;
        httplib::Headers headers;
        int status;
        std::string contentRange;
        std::size_t from; // first byte of the body
    };
    // The last position in a range is the size less one: a file of 2000 bytes asked for from 1000
    // answers "bytes 1000-1999/2000". If-Range may carry the ETag or the date. When it does not
    // match, the range is ignored and the whole file comes with 200, so a client does not join
    // parts of two different files. A start equal to the size is the first position past the end
    // and gives 416.
    const Case cases[] = {
        { "whole", {}, 200, "", 0 },
        { "rest", { { "Range", "bytes=1000-" } }, 206, "bytes 1000-" + std::to_string(size - 1) + "/" + sizeText,
            1000 },
        { "rest of the same version", { { "Range", "bytes=1000-" }, { "If-Range", file.etag } }, 206,
            "bytes 1000-" + std::to_string(size - 1) + "/" + sizeText, 1000 },
        { "by date", { { "Range", "bytes=5-" }, { "If-Range", file.lastModified } }, 206,
            "bytes 5-" + std::to_string(size - 1) + "/" + sizeText, 5 },
        { "another version", { { "Range", "bytes=1000-" }, { "If-Range", "\"old\"" } }, 200, "", 0 },
        { "a closed range is not offered", { { "Range", "bytes=0-9" } }, 200, "", 0 },
        { "past the end", { { "Range", "bytes=" + sizeText + "-" } }, 416, "bytes */" + sizeText, size },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = get(c.headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->get_header_value("Content-Range"), c.contentRange);
        // A 416 answer carries no part of the file, so there is no body or length to compare.
        if (c.status == 416)
            continue;
        EXPECT_EQ(answer->get_header_value("ETag"), file.etag);
        EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(size - c.from));
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing both bodies in full.
        EXPECT_TRUE(answer->body == whole().substr(c.from)) << "body of " << answer->body.size() << " bytes";
    }
}

TEST_F(FirmwareRoutesTest, HeadChunkedAndCutAnswers)
{
    httplib::Client client("127.0.0.1", server->port());
    // HEAD must announce the same length as a full download while sending no body.
    const auto head = client.Head(path.c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(file.bytes->size()));
    EXPECT_TRUE(head->body.empty());

    server->knobs().chunkDownload(path);
    const auto chunked = get();
    ASSERT_TRUE(chunked);
    EXPECT_FALSE(chunked->has_header("Content-Length"));
    EXPECT_EQ(chunked->get_header_value("Transfer-Encoding"), "chunked");
    EXPECT_TRUE(chunked->body == whole());
    // Switched off again so that the cut download below is not chunked too.
    server->knobs().chunkDownload(path, false);

    server->knobs().cutDownload(path, { 1000, false, 1 });
    const auto cut = get();
    // The client may report a broken transfer as a failure or hand over a short body; both are
    // fine. The server's own record below tells exactly how much went out.
    EXPECT_TRUE(!cut || cut->body.size() < std::size_t(file.bytes->size()));
    const auto served = server->requestLog().served();
    ASSERT_FALSE(served.empty());
    EXPECT_EQ(served.back().bytesSent, 1000u);
    EXPECT_FALSE(served.back().complete);

    // The httplib client does not follow redirects unless told to, so the 302 itself arrives and
    // nothing has to listen at the target.
    server->knobs().redirect(path, "http://127.0.0.2:9", 1);
    const auto moved = get();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 302);
    EXPECT_EQ(moved->get_header_value("Location"), "http://127.0.0.2:9" + path);

    server->catalogue().touch(path);
    // The fixture's copy was taken before the touch and still holds the old ETag. Tag and content
    // are independent: the tag changes while the bytes stay equal.
    EXPECT_NE(server->catalogue().file(path)->etag, file.etag);
    EXPECT_TRUE(*server->catalogue().file(path)->bytes == *file.bytes);
}
