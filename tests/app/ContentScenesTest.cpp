/*
 * Checks the game's JSON content: that scenes load, that files are in canonical form, and that
 * objects and overrides are not repeated where a prefab would do. To compare builds, an object
 * tree is turned into text by describe and the texts are compared. The copy checks never build
 * anything: they read the parsed JSON, use the text of each subtree as a map key and report keys
 * met too often as lines, so no lines means no findings. The finders are also run on small made-up
 * content, to show that they do find what they look for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneFormat.h"
#include "platform/core/SceneJson.h"

namespace {

using engine::SceneObject;

const std::filesystem::path kContent = GRAVELIGHT_CONTENT_DIR;

// Looks only directly in the two folders, not in folders below them. A directory iterator gives
// files in no fixed order, so sorting keeps the order of the tests and of the places in a report
// the same from run to run.
std::vector<std::filesystem::path> shippedFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : std::filesystem::directory_iterator(kContent / folder)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool isPrefab(const std::filesystem::path& file) {
    return file.parent_path().filename() == "prefabs";
}

// Binary mode keeps the line ends as they are in the file, which matters because the text is later
// compared with the canonical form character by character. A file that cannot be opened gives an
// empty text.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads count floats lying one after another from values on, and puts a space before each.
std::string numbers(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " " + engine::formatNumber(values[i]);
    return text;
}

// Everything a built object tree is made of, as text: two trees that read the same run the
// same.
void describe(const SceneObject& object, const std::string& indent, std::string& out) {
    // Counting on from the address of x reads the whole vector, or all four numbers of the
    // rotation, so x has to be the first in memory.
    const auto& t = object.transform();
    out += indent + object.name() + " tag " + object.tag() + " layer " +
           std::to_string(object.layer()) + (object.activeSelf() ? " active" : " inactive") +
           " at" + numbers(&t.localPosition().x, 3) + " turned" + numbers(&t.localRotation().x, 4) +
           " scaled" + numbers(&t.localScale().x, 3) + "\n";
    // Components, fields and children are written in the order they are held, so a change of order
    // makes two trees differ. A field that the class info does not list is not compared.
    for (const auto& component : object.components()) {
        const engine::ClassInfo* info = component->classInfo();
        out += indent + "  " + info->name + (component->enabled() ? "" : " disabled") + "\n";
        for (const auto& field : info->fields)
            out += indent + "    " + field.name + " = " + field.text(*component) + "\n";
    }
    for (const auto& child : object.children())
        describe(*child, indent + "  ", out);
}

std::string describe(const std::vector<std::unique_ptr<SceneObject>>& roots) {
    std::string out;
    for (const auto& root : roots)
        describe(*root, "", out);
    return out;
}

// The text comes apart from the file, so the same path can be built once with the original and
// once with the formatted text. A prefab has a single root, which goes into a vector to share
// describe with scenes; it is pushed because a unique_ptr cannot be copied out of an initializer
// list. The objects are gone on return and only their description is left.
std::string build(const std::filesystem::path& file, const std::string& text,
                  engine::Engine& engine) {
    if (!isPrefab(file)) return describe(engine::SceneFile::buildFromText(text, file, engine));
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.push_back(engine::SceneFile::buildPrefabFromText(text, file, engine));
    return describe(roots);
}

// Every scene the game ships must load: a typo in content shows up here, not in a player's hands.
TEST(ContentScenesTest, EverySceneLoads) {
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kContent / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        ++scenes;
        // A new engine for each scene, so that nothing left by one can help or hinder the next.
        // The log is captured from before the load, so its first line can explain a failure.
        engine::Engine engine;
        engine::LogCapture log;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(engine.loadSceneNow(name))
            << (log.lines().empty() ? name : log.lines()[0].text);
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(scenes, 0);
}

class ShippedFileTest : public ::testing::TestWithParam<std::filesystem::path> {};

// The shipped files are kept in the canonical form, and that form builds exactly what the
// file it came from builds.
TEST_P(ShippedFileTest, IsInTheCanonicalFormThatBuildsTheSameObjects) {
    const std::filesystem::path& file = GetParam();
    engine::Engine engine;
    const std::string original = readText(file);
    const std::string formatted = engine::SceneFormat::formatText(original, file, engine);
    // Three separate demands: formatting keeps what gets built, formatting a second time changes
    // nothing, and the file on disk already is the formatted text. The last is compared inside
    // EXPECT_TRUE, which keeps two whole files out of the failure message.
    EXPECT_EQ(build(file, formatted, engine), build(file, original, engine));
    EXPECT_EQ(engine::SceneFormat::formatText(formatted, file, engine), formatted);
    EXPECT_TRUE(original == formatted) << "not in the canonical form: run gravelight "
                                          "--format-scene \""
                                       << file.string() << "\"";
}

// Content copied instead of placed. A piece built by hand a second time drifts from the first
// with every edit; a prefab (or a variant: a prefab placing another with overrides) keeps one.
// Two subtrees are copies when they match but for their objects' names and transforms (a copy
// is moved and renamed), either an object with what is under it or the children of one object,
// five objects or more. A placed prefab counts as one object: placing it twice is the cure, not
// a copy.
constexpr int kCopiedObjects = 5;
// An override written this often in one file is a variant waiting to be made.
constexpr int kRepeatedOverrides = 3;

// The label is the folder and file name that reports show; it plays no part in finding copies.
struct ContentFile {
    std::string label;
    engine::Json json;
};

// Two subtrees count as copies when their texts are equal; objects is how many objects the text
// covers.
struct Shape {
    std::string text;
    int objects = 0;
};

// Declared ahead because the two functions call each other, one level of the tree at a time.
Shape shapeOf(const engine::Json& object);

// The count starts at 0 because the parent is not part of its children's shape. The prefix keeps
// these keys apart from those of whole objects, which begin with a brace. Children are joined in
// order, so the same ones in another order are another shape.
Shape shapeOfChildren(const engine::Json& object) {
    Shape shape{"children:", 0};
    for (const engine::Json& child : object.value("children", engine::Json::array())) {
        const Shape part = shapeOf(child);
        shape.text += part.text + ",";
        shape.objects += part.objects;
    }
    return shape;
}

// Works on a copy, as the children are still needed from the original; they come back as shapes,
// which leaves out their names and transforms too. An object with only a name and the prefab Shed
// becomes {"prefab":"Shed"}[children:] and counts 1.
Shape shapeOf(const engine::Json& object) {
    engine::Json own = object;
    for (const char* moved : {"name", "transform", "children"})
        own.erase(moved);
    const Shape children = shapeOfChildren(object);
    return {own.dump() + "[" + children.text + "]", 1 + children.objects};
}

// Where each subtree of a file's objects stands, and the subtree around it, so a copy is
// reported once, at its top.
struct CopyFinder {
    // The first text is for the report. The second is the shape just around: the parent's children
    // for an object, the object itself for its children, and empty for a root.
    struct Place {
        std::string where;
        std::string around;
    };
    std::map<std::string, std::vector<Place>> places;

    // Enters up to two keys for an object, the whole and its children alone, if they reach
    // kCopiedObjects. A parent of four plain children is five objects as a whole but only four as
    // children, so only the whole is entered. The path of a prefab's root is empty and shows as
    // "/".
    void add(const engine::Json& object, const std::string& path, const std::string& label,
             const std::string& around) {
        const Shape whole = shapeOf(object);
        const std::string whereWhole = label + ": " + (path.empty() ? "/" : path);
        if (whole.objects >= kCopiedObjects) places[whole.text].push_back({whereWhole, around});
        const Shape children = shapeOfChildren(object);
        if (children.objects >= kCopiedObjects)
            places[children.text].push_back({whereWhole + " (its children)", whole.text});
        for (const engine::Json& child : object.value("children", engine::Json::array()))
            add(child, path + "/" + child.value("name", "?"), label, children.text);
    }

    // A root's empty surroundings are never a key, since a shape's text always has its prefix or
    // brackets, so roots are never passed over as part of something larger.
    bool copied(const std::string& shape) const {
        auto found = places.find(shape);
        return found != places.end() && found->second.size() > 1;
    }

    std::vector<std::string> copies() const {
        std::vector<std::string> found;
        for (const auto& [shape, at] : places) {
            // Two equal objects with six children each enter both the whole and the children. The
            // children stand inside a whole that is itself copied, so only the whole is reported.
            if (at.size() < 2 || copied(at.front().around)) continue;
            std::string line = "the same objects at";
            // Tells the first place by its address, which works only while place is a reference
            // into the vector.
            for (const Place& place : at)
                line += (&place == &at.front() ? " " : " and ") + place.where;
            found.push_back(line);
        }
        return found;
    }
};

// One finder takes all the files, so a copy in another file is found as well. A file without
// "objects" is itself one object, a prefab. The roots of a scene are added one by one, so the list
// of them is not compared as a group.
std::vector<std::string> findCopies(const std::vector<ContentFile>& files) {
    CopyFinder finder;
    for (const ContentFile& file : files) {
        if (!file.json.contains("objects")) {
            finder.add(file.json, "", file.label, "");
            continue;
        }
        for (const engine::Json& root : file.json["objects"])
            finder.add(root, "/" + root.value("name", "?"), file.label, "");
    }
    return finder.copies();
}

// An override that points at objects of the placing file ("/Canvas/Message") cannot move into a
// prefab, whose paths start at its own root: only overrides of plain values are counted.
bool pointsAtObjects(const engine::Json& value) {
    if (value.is_string()) return value.get<std::string>().starts_with('/');
    // Looping over a number or a bool in nlohmann's json gives that same value once, so recursing
    // without this test would never end. For an object the loop gives the values, not the keys.
    for (const engine::Json& inner : value) {
        if ((inner.is_structured() || inner.is_string()) && pointsAtObjects(inner)) return true;
    }
    return false;
}

// Overrides go from target path to component to settings. The key is made of all three, so the
// same settings on another target or component count apart. One path to an object anywhere in a
// component's settings leaves out that whole component.
void countOverrides(const engine::Json& object, std::map<std::string, int>& counts) {
    const engine::Json overrides = object.value("overrides", engine::Json::object());
    for (const auto& [target, classes] : overrides.items()) {
        for (const auto& [component, settings] : classes.items()) {
            if (pointsAtObjects(settings)) continue;
            ++counts["\"" + target + "\": {\"" + component + "\": " + settings.dump() + "}"];
        }
    }
    for (const engine::Json& child : object.value("children", engine::Json::array()))
        countOverrides(child, counts);
}

// Starts with an empty map for each file, so repeats spread over several files do not add up. A
// prefab file is counted as one object, and the loop over "objects" then has nothing to do.
std::vector<std::string> findRepeatedOverrides(const ContentFile& file) {
    std::map<std::string, int> counts;
    if (!file.json.contains("objects")) countOverrides(file.json, counts);
    for (const engine::Json& root : file.json.value("objects", engine::Json::array()))
        countOverrides(root, counts);
    std::vector<std::string> found;
    for (const auto& [override, count] : counts) {
        if (count >= kRepeatedOverrides)
            found.push_back(file.label + ": " + override + " " + std::to_string(count) + " times");
    }
    return found;
}

std::vector<ContentFile> shippedContent() {
    std::vector<ContentFile> files;
    for (const auto& file : shippedFiles()) {
        // Keeps the folder, which tells a scene from a prefab of the same file name.
        const std::string label =
            file.parent_path().filename().string() + "/" + file.filename().string();
        files.push_back({label, engine::parseSceneJson(readText(file), label)});
    }
    return files;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(ContentCopiesTest, NoObjectsAreCopiedInsteadOfPlaced) {
    EXPECT_EQ(joined(findCopies(shippedContent())), "")
        << "make the copied objects a prefab (content/prefabs/) and place it";
}

TEST(ContentCopiesTest, NoOverrideIsRepeatedInAFile) {
    std::vector<std::string> found;
    for (const ContentFile& file : shippedContent()) {
        for (std::string& line : findRepeatedOverrides(file))
            found.push_back(std::move(line));
    }
    EXPECT_EQ(joined(found), "") << "make a variant: a prefab placing the prefab with the override";
}

// With a prefab name the object stands for a placed prefab and has no components of its own;
// without one it is an object built by hand.
engine::Json piece(const std::string& name, const std::string& prefab = "") {
    engine::Json object = {{"name", name}, {"transform", {{"position", {1, 0, 2}}}}};
    if (prefab.empty())
        object["components"] = {{{"type", "MeshRenderer"}, {"color", {0.2, 0.1, 0.1, 1}}}};
    else
        object["prefab"] = prefab;
    return object;
}

// Makes pieces + 1 objects: with 4 it just reaches kCopiedObjects, with 3 it stays one short.
engine::Json group(const std::string& name, int pieces, const std::string& prefab = "") {
    engine::Json object = {{"name", name}, {"children", engine::Json::array()}};
    for (int i = 0; i < pieces; ++i)
        object["children"].push_back(piece(name + std::to_string(i), prefab));
    return object;
}

TEST(ContentCopiesTest, FindsACopyMovedAndRenamedButNotAPlacedPrefab) {
    // The copy differs in name, in its pieces' names, in one position and in depth, none of which
    // may hide it. It also sits in another file, whose root has no part in the path.
    engine::Json moved = group("Moved", 4);
    moved["children"][0]["transform"]["position"] = {9, 9, 9};
    const engine::Json shelves = {{"name", "Shelves"}, {"children", {moved}}};
    EXPECT_EQ(findCopies({{"a.json", {{"objects", {group("Cupboard", 4)}}}}, {"b.json", shelves}}),
              std::vector<std::string>{"the same objects at a.json: /Cupboard and b.json: /Moved"});
    // Equal groups of four objects are below the limit and stay unreported.
    EXPECT_EQ(findCopies({{"a.json", {{"objects", {group("One", 3), group("Two", 3)}}}}}),
              std::vector<std::string>{});
    EXPECT_EQ(
        findCopies({{"a.json",
                     {{"objects",
                       {piece("One", "Shed"), piece("Two", "Shed"), piece("Three", "Shed")}}}}}),
        std::vector<std::string>{});
}

TEST(ContentCopiesTest, FindsAValueOverriddenThreeTimesButNotAPathToThePlacingFile) {
    const engine::Json colour = {{"", {{"MeshRenderer", {{"color", {0.3, 0.28, 0.27, 1}}}}}}};
    const engine::Json message = {
        {"Interacter", {{"Interacter", {{"message", "/Canvas/Message"}}}}}};
    engine::Json walls = group("Walls", 3, "Block");
    engine::Json players = group("Players", 3, "Player");
    for (int i = 0; i < 3; ++i) {
        walls["children"][i]["overrides"] = colour;
        players["children"][i]["overrides"] = message;
    }
    EXPECT_EQ(findRepeatedOverrides({"walls.json", walls}),
              std::vector<std::string>{
                  "walls.json: \"\": {\"MeshRenderer\": {\"color\":[0.3,0.28,0.27,1]}} 3 times"});
    EXPECT_EQ(findRepeatedOverrides({"players.json", players}), std::vector<std::string>{});
    // Two uses are left, one fewer than kRepeatedOverrides.
    walls["children"].erase(2);
    EXPECT_EQ(findRepeatedOverrides({"walls.json", walls}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedFileTest, ::testing::ValuesIn(shippedFiles()),
                         [](const auto& info) {
                             // Test names have to be unique, so the folder goes in front in case a
                             // scene and a prefab share a file name. "MainGame 1" among the scenes
                             // becomes scenes_MainGame_1.
                             std::string name = info.param.parent_path().filename().string() + "_" +
                                                info.param.stem().string();
                             // The name of a test may hold only letters, digits and underscores.
                             // The cast matters because isalnum is undefined for a negative char.
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
