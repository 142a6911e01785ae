// Asset files with values no editor would write: each is one load error naming the file and the place,
// never an abort, a stack overflow or an allocation sized by the file.
#include <gtest/gtest.h>

#include <string>

#include "platform/content/picture/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/core/OutsideInput.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestAssets.h"

using brtest::TestAssets;

namespace {

// Each level adds two JSON nesting levels, an object and its children array, on top of the two
// from the root object and its objects array. Depth 100 therefore gives 202 JSON levels, under the
// 256 the parser check allows but over the 64 allowed for objects, while 26000 trips the JSON
// check. The innermost children array is empty.
std::string nestedChildren(int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

// Loads scene "Bad" after "Good": the load fails with one log line and the good scene stays.
std::string failedLoadLine(TestAssets& assets) {
    // The test must have written "Bad" before calling, since only "Good" is written here. The
    // trace sink is set before both loads, so a log line from the good load would also break the
    // count of one.
    assets.scene("Good", {{"objects", {{{"name", "Still"}}}}});
    auto e = assets.engine();
    std::vector<std::string> logs;
    e->traceSink = [&](const std::string& ev, const nlohmann::json& f) {
        if (ev == "log") logs.push_back(f["text"]);
    };
    EXPECT_TRUE(e->loadSceneNow("Good"));
    EXPECT_FALSE(e->loadSceneNow("Bad"));
    EXPECT_EQ(e->sceneName(), "Good");
    if (logs.size() != 1) {
        ADD_FAILURE() << "expected one log line, got " << logs.size();
        // ADD_FAILURE does not stop the function, so this return keeps the checks below from
        // indexing an empty vector. Fatal ASSERT macros are no option in a function that returns a
        // value.
        return logs.empty() ? "" : logs[0];
    }
    EXPECT_EQ(logs[0].find('\n'), std::string::npos);
    // A bad value may be huge, so the line must stay short however large the input is.
    EXPECT_LT(logs[0].size(), 600u) << logs[0];
    return logs[0];
}

}  // namespace

TEST(HostileAssetsTest, BadScenesAreOneLoadError) {
    struct Case {
        const char* name;
        std::string scene;
        const char* expected;
    };
    // The expected texts tell apart the stage that refuses each value. 1e999 does not fit a
    // double, so the parse itself fails and no JSON path is named. 1e39 parses, but exceeds the
    // largest float, about 3.4e38, and 3000000000 exceeds the int maximum of 2147483647; both are
    // caught at a field, so the message carries its path.
    const Case cases[] = {
        {"number beyond double", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})",
         "number overflow"},
        {"number beyond float", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
         "at /objects/0/position: the number is out of range"},
        {"integer beyond int",
         R"({"objects": [{"name": "A", "components": [{"type": "Linker", "count": 3000000000}]}]})",
         "at /objects/0/components/0/count: the integer is out of range"},
        {"26000 children deep", nestedChildren(26000), "nested deeper than 256 levels"},
        {"100 children deep", nestedChildren(100), "objects nest deeper than 64 levels"},
        {"a deep value",
         R"({"objects": [{"name": "A", "tag": )" + std::string(20000, '[') + std::string(20000, ']') + "}]}",
         "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAssets assets;
        assets.sceneText("Bad", c.scene);
        const std::string line = failedLoadLine(assets);
        EXPECT_NE(line.find(assets.dir() + "/scenes/Bad.json: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
}

TEST(HostileAssetsTest, AScenePlacingTooManyObjectsIsRefused) {
    TestAssets assets;
    assets.prefab("Crowd", {{"name", "Crowd"}, {"children", nlohmann::json::array()}});
    // 1000 prefabs of 250 children each: small as a file, 250000 objects when built.
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 250; ++i) children.push_back({{"name", "c"}});
    assets.prefab("Crowd", {{"name", "Crowd"}, {"children", children}});
    nlohmann::json objects = nlohmann::json::array();
    // At 250 children each, the 200000 bound is passed by about the 800th entry, so the count has
    // to cover what prefabs expand to, not just the entries listed in the scene.
    for (int i = 0; i < 1000; ++i) objects.push_back({{"prefab", "Crowd"}});
    assets.scene("Bad", {{"objects", objects}});
    const std::string line = failedLoadLine(assets);
    EXPECT_NE(line.find("more than 200000 objects in one load"), std::string::npos) << line;
}

TEST(HostileAssetsTest, ObjectsBuiltFromCodeAreBoundedToo) {
    TestAssets assets;
    nlohmann::json deep = {{"name", "leaf"}};
    // Each pass wraps the previous value as an only child, ending with 1001 nested objects.
    // json::array states that the one-element list is an array, where bare braces around a single
    // json value can be read as a copy of it.
    for (int i = 0; i < 1000; ++i) deep = {{"name", "n"}, {"children", nlohmann::json::array({deep})}};
    auto e = assets.engine();
    // The refusal reaches calling code as a null pointer, not as an exception.
    EXPECT_EQ(e->instantiateJson(deep, "code"), nullptr);
}

TEST(HostileAssetsTest, BadPrefabTextureAndMaterialFilesAreOneLoadError) {
    struct Case {
        const char* name;
        const char* file;  // relative to the assets folder
        std::string text;
        const char* expected;
    };
    // The size cases each defeat a different shortcut: 100000 x 100000 is ten billion pixels, 1e85
    // fits a double but no integer type, and 4.5 would pass as 4 if it were truncated first.
    const Case cases[] = {
        {"prefab with 1e999", "resources/prefabs/P.json",
         R"({"object": {"name": "P", "scale": [1e999, 1, 1]}})", "number overflow"},
        {"texture with 1e999", "resources/textures.json", R"({"T": {"size": [1e999, 4]}})",
         "number overflow"},
        {"texture of 100000 x 100000", "resources/textures.json", R"({"T": {"size": [100000, 100000]}})",
         "at /T/size: width and height are whole numbers from 1 to 4096"},
        {"texture of 1e85", "resources/textures.json", R"({"T": {"size": [1e85, 4]}})", "at /T/size:"},
        {"texture of negative size", "resources/textures.json", R"({"T": {"size": [-4, 4]}})", "at /T/size:"},
        {"texture of half a pixel", "resources/textures.json", R"({"T": {"size": [4.5, 4]}})", "at /T/size:"},
        {"material with 1e999", "resources/materials.json", R"({"M": {"color": [1e999, 0, 0]}})",
         "number overflow"},
        {"texture file nested deep", "resources/textures.json",
         std::string(5000, '[') + std::string(5000, ']'), "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAssets assets;
        assets.write(c.file, c.text);
        // Constructed outside the try, so a bad file must not make the constructor throw; the
        // error is expected from the lookup below.
        br::Resources res(assets.dir());
        std::string message;
        try {
            if (std::string(c.file).find("prefabs") != std::string::npos)
                br::SceneLoader::buildPrefab("P", res);
            else if (std::string(c.file).find("textures") != std::string::npos)
                res.texture("T");
            else
                res.material("M");
        } catch (const br::LoadError& e) {
            // If nothing is thrown, message stays empty and both checks below fail. An exception
            // of another type is not caught here and fails the test.
            message = e.what();
        }
        // rfind with position 0 matches only at the start, so the message must begin with the
        // file's path.
        EXPECT_EQ(message.rfind(assets.dir() + "/" + c.file + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST(HostileAssetsTest, ACanvasNeverHoldsMoreThanItsBound) {
    // Infinity and NaN matter because NaN compares false with everything, so a plain "larger than
    // the maximum" test would let it through.
    for (const float side : {1e5f, 1e30f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        const br::Canvas c(side, side, 2.0f);
        EXPECT_LE(c.pixelWidth(), br::Canvas::kMaxSide) << side;
        EXPECT_LE(c.pixelHeight(), br::Canvas::kMaxSide) << side;
        EXPECT_GE(c.pixelWidth(), 1);
    }
    // An ordinary size is not clamped: 300 x 200 at scale 2 gives 600 x 400 pixels.
    const br::Canvas normal(300, 200, 2.0f);
    EXPECT_EQ(normal.pixelWidth(), 600);
    EXPECT_EQ(normal.pixelHeight(), 400);
}

TEST(OutsideInputTest, FilesAreReadOnlyWhenRegularAndBounded) {
    TestAssets assets;
    assets.write("small.txt", "hello");
    std::string text, why;
    EXPECT_TRUE(br::readInputFile(assets.dir() + "/small.txt", text, why));
    EXPECT_EQ(text, "hello");
    // "hello" is five bytes, one over the limit of 4. The message gives the limit in whole
    // megabytes, hence 0.
    EXPECT_FALSE(br::readInputFile(assets.dir() + "/small.txt", text, why, 4));
    EXPECT_EQ(why, "is larger than 0 MB");
    EXPECT_FALSE(br::readInputFile(assets.dir(), text, why));
    EXPECT_EQ(why, "is a directory, not a file");
    // Reading /dev/zero never reaches an end, so it has to be refused by file type before any read
    // to the end.
    EXPECT_FALSE(br::readInputFile("/dev/zero", text, why));
    EXPECT_EQ(why, "is not a regular file");
    EXPECT_FALSE(br::readInputFile(assets.dir() + "/missing", text, why));
    // text held "hello" from the first read, so a failed read must not leave old content behind.
    EXPECT_TRUE(text.empty());
}

TEST(OutsideInputTest, EchoedValuesAreQuotedAndCut) {
    EXPECT_EQ(br::echoed("abc"), "\"abc\"");
    // The dots stand inside the closing quote and come on top of the kMaxEchoed characters kept.
    EXPECT_EQ(br::echoed(std::string(10'000'000, 'x')), "\"" + std::string(br::kMaxEchoed, 'x') + "...\"");
    // The newline becomes a backslash and an n, which lets an echoed value stay within one log
    // line.
    EXPECT_EQ(br::echoed("a\nb"), "\"a\\nb\"");
    EXPECT_EQ(br::echoed("\xff"), "\"\xef\xbf\xbd\"");  // not UTF-8: a replacement character
    // A cut never splits a character: "é" is two bytes.
    EXPECT_EQ(br::echoed("ab\xc3\xa9", 3), "\"ab...\"");
    // The escaped quote must not end the string early, or the brackets would be miscounted.
    // Outside the string the nesting is one object and two arrays, exactly the limit of 3.
    EXPECT_EQ(br::jsonTooDeepAt(R"({"a": "[[[[\"", "b": [[1]]})", 3),
              std::string::npos);  // brackets in texts do not count
    // The result is the offset of the bracket that goes over the limit: the object is level 1, the
    // array at offset 6 is level 2, and the one at offset 7 is level 3.
    EXPECT_EQ(br::jsonTooDeepAt(R"({"b": [[1]]})", 2), 7u);
}
