// Content errors name the file and the field that is wrong.
#include <gtest/gtest.h>

#include <fstream>

#include "core/content_file.h"

namespace ls {
namespace {

// A JSON text with one fault, and a piece of the message that fault must give. The piece is
// searched for inside the message, so it need not be the whole of it.
struct BadContent {
    const char* json;
    const char* expectedMessage;
};

class ContentFileTest : public ::testing::TestWithParam<BadContent> {
protected:
    // The process id in the name keeps test processes running side by side off each other's file.
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned.
    std::filesystem::path Write(const std::string& text) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("lanesplit-content-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << text;
        return path;
    }
};

// Reads what a bike list needs, the way content loaders do.
void ReadBikes(const ContentNode& root) {
    const ContentNode bikes = root["bikes"];
    // The first bad field throws and ends the reading, so a case must give good values for the
    // fields read before the one it tests: the price case needs a name and a moveSpeed. An empty
    // list would read nothing and raise no error.
    for (size_t i = 0; i < bikes.size(); ++i) {
        bikes[i]["name"].String();
        bikes[i]["moveSpeed"].Positive();
        bikes[i]["price"].IntInRange(0, 1000000);
        bikes[i]["colour"].Colour();
        bikes[i]["com"].Vector3();
    }
}

TEST_P(ContentFileTest, MessageNamesFileAndField) {
    const auto path = Write(GetParam().json);
    const std::string file = path.filename().string();
    try {
        ReadBikes(ContentNode::Load(path));
        FAIL() << "no error for " << GetParam().json;
    } catch (const ContentError& e) {
        // The two extra characters are the colon and space after the file name. The message has to
        // start with the bare name, without its folder.
        EXPECT_EQ(std::string(e.what()).substr(0, file.size() + 2), file + ": ");
        EXPECT_NE(std::string(e.what()).find(GetParam().expectedMessage), std::string::npos)
            << e.what();
    }
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentFileTest,
    ::testing::Values(
        BadContent{"{", "not valid JSON"},
        BadContent{"{}", "bikes: missing"},
        BadContent{R"({"bikes": {}})", "bikes: expected a list"},
        BadContent{R"({"bikes": [{"name": 3}]})", "bikes[0].name: expected a text"},
        BadContent{R"({"bikes": [{"name": "a", "moveSpeed": -1}]})",
                   "bikes[0].moveSpeed: expected a positive number"},
        BadContent{R"({"bikes": [{"name": "a", "moveSpeed": 1, "price": 2.5}]})",
                   "bikes[0].price: expected a whole number"},
        BadContent{R"({"bikes": [{"name": "a", "moveSpeed": 1, "price": 5, "colour": "red"}]})",
                   "bikes[0].colour: expected a colour"},
        BadContent{R"({"bikes": [{"name": "a", "moveSpeed": 1, "price": 5, "colour": "#ff0000",
                       "com": [0, 1]}]})",
                   "bikes[0].com: expected [x, y, z]"}));

TEST(ContentFileTest, GoodContentReadsWithDefaults) {
    const auto path = std::filesystem::temp_directory_path() / "lanesplit-content-good.json";
    std::ofstream(path) << R"({"speed": 4.5, "tint": [0.5, 0.25, 1], "size": [1, 2, 3]})";
    const ContentNode root = ContentNode::Load(path);
    EXPECT_FLOAT_EQ(root["speed"].Number(), 4.5f);
    EXPECT_EQ(root.Int("missing", 7), 7);
    // Three numbers make a colour too, with alpha filled in as 1. These fractions are exact in
    // binary, so plain equality holds.
    EXPECT_EQ(root["tint"].Colour(), (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(root["size"].Vector3(), Vec3(1, 2, 3));
    EXPECT_THROW(ContentNode::Load(path.string() + ".absent"), ContentError);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace ls
