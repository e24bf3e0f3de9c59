// The glTF loader over the game's own models and over broken files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/content_file.h"
#include "core/model_library.h"

namespace ls {
namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t w) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(w >> (8 * i));
}

// The glTF binary with its JSON changed by `edit`, the rest as it was.
template <typename Edit>
std::vector<uint8_t> WithJson(const std::vector<uint8_t>& glb, Edit edit) {
    const uint32_t jsonLength = Word(glb, 12);
    nlohmann::json doc = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    edit(doc);
    std::string text = doc.dump();
    text.resize((text.size() + 3) / 4 * 4, ' ');
    const auto rest = glb.begin() + 20 + jsonLength;
    std::vector<uint8_t> out(20 + text.size() + static_cast<size_t>(glb.end() - rest));
    std::copy_n(glb.begin(), 20, out.begin());
    std::copy(text.begin(), text.end(), out.begin() + 20);
    std::copy(rest, glb.end(), out.begin() + 20 + static_cast<long>(text.size()));
    PutWord(out, 8, uint32_t(out.size()));
    PutWord(out, 12, uint32_t(text.size()));
    return out;
}

Vec3 At(const ModelVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

// Triangles face the way their vertices' normals point: a mirrored model read without turning
// its triangles would be drawn inside out.
TEST(ModelTest, EveryModelsTrianglesFaceOutward) {
    ModelLibrary library(ModelsDir());
    size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ModelsDir())) {
        if (entry.path().extension() != ".glb") continue;
        const Model& model = library.Get(entry.path().stem().string());
        for (const ModelNode& node : model.nodes()) {
            if (!node.mesh) continue;
            const ModelMesh& m = *node.mesh;
            ASSERT_EQ(m.indices.size() % 3, 0u);
            size_t inward = 0, triangles = 0;
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                const ModelVertex& a = m.vertices[m.indices[t]];
                const ModelVertex& b = m.vertices[m.indices[t + 1]];
                const ModelVertex& c = m.vertices[m.indices[t + 2]];
                const Vec3 face = glm::cross(At(b) - At(a), At(c) - At(a));
                if (glm::length(face) < 1e-9f) continue;
                const Vec3 normal{a.normal[0] + b.normal[0] + c.normal[0], a.normal[1] + b.normal[1] + c.normal[1],
                                  a.normal[2] + b.normal[2] + c.normal[2]};
                ++triangles;
                if (glm::dot(face, normal) < 0) ++inward;
            }
            EXPECT_EQ(inward, 0u) << model.name() << " / " << node.name << " of " << triangles;
            ++checked;
        }
    }
    EXPECT_GE(checked, 40u);
}

// Every car's model fills the box its collider takes, so that what the rider sees is what the
// rider hits; its indicators sit on their own sides (glTF's x is mirrored on the way in).
TEST(ModelTest, CarsFillTheirCollidersAndSignalOnTheirSides) {
    std::ifstream in(ContentDir() / "traffic.json");
    const nlohmann::json traffic = nlohmann::json::parse(in);
    ModelLibrary library(ModelsDir());
    for (const auto& type : traffic["types"]) {
        const std::string shape = type["shape"];
        const Vec3 size{type["size"][0].get<float>(), type["size"][1].get<float>(), type["size"][2].get<float>()};
        const Model& model = library.Get("car_" + shape);
        const Bounds b = model.bounds();
        SCOPED_TRACE(shape);
        EXPECT_NEAR(b.size().x, size.x, 0.2f);
        EXPECT_NEAR(b.size().z, size.z, 0.2f);
        EXPECT_NEAR(b.center.x, 0, 0.05f);
        EXPECT_NEAR(b.center.z, 0, 0.1f);
        EXPECT_NEAR(b.min().y, 0, 0.05f) << "the wheels stand on the road";
        EXPECT_GT(b.max().y, size.y * 0.9f);
        EXPECT_LT(b.max().y, size.y + 0.35f);
        const ModelNode* left = model.Find("IndicatorLeft");
        const ModelNode* right = model.Find("IndicatorRight");
        ASSERT_TRUE(left && right && left->mesh && right->mesh);
        EXPECT_LT(left->position.x, 0);
        EXPECT_GT(right->position.x, 0);
        size_t wheels = 0;
        for (const ModelNode& n : model.nodes()) wheels += n.name == "Wheel";
        EXPECT_GE(wheels, 4u);
    }
}

// The parts the bike's components turn are nodes of their own, where the bike's data puts them.
TEST(ModelTest, BikesHaveTheirTurningPartsAsNodes) {
    ModelLibrary library(ModelsDir());
    for (const char* name : {"bike_commuter", "bike_naked", "bike_sport", "bike_tourer", "bike_superbike"}) {
        SCOPED_TRACE(name);
        const Model& bike = library.Get(name);
        for (const char* node : {"Body", "FrontWheel", "RearWheel", "Handlebar"}) {
            const ModelNode* n = bike.Find(node);
            ASSERT_NE(n, nullptr) << node;
            EXPECT_NE(n->mesh, nullptr) << node;
        }
        EXPECT_GT(bike.Find("FrontWheel")->position.z, 0.5f);
        EXPECT_LT(bike.Find("RearWheel")->position.z, -0.5f);
        // Wheels spin about their axles: each is round in y and z, thin in x.
        const Bounds w = bike.Find("FrontWheel")->mesh->bounds;
        EXPECT_NEAR(w.extents.y, w.extents.z, 0.01f);
        EXPECT_LT(w.extents.x, w.extents.y / 2);
    }
    // Five different silhouettes: no two bikes' bodies have the same box.
    std::vector<Bounds> boxes;
    for (const char* name : {"bike_commuter", "bike_naked", "bike_sport", "bike_tourer", "bike_superbike"})
        boxes.push_back(library.Get(name).MeshOf("Body")->bounds);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_GT(glm::length(boxes[i].extents - boxes[j].extents) + glm::length(boxes[i].center - boxes[j].center),
                      0.02f)
                << i << " and " << j;
}

// Materials arrive per vertex: the paint takes the renderer's colour, lamps glow.
TEST(ModelTest, MaterialsArrivePerVertex) {
    ModelLibrary library(ModelsDir());
    const ModelMesh* body = library.Get("car_sedan").MeshOf("Body");
    ASSERT_NE(body, nullptr);
    bool tinted = false, glowing = false, plain = false;
    for (const ModelVertex& v : body->vertices) {
        tinted |= v.tint == 1;
        glowing |= v.emissive[0] > 0.5f;
        plain |= v.tint == 0 && v.emissive[0] == 0;
        EXPECT_GE(v.roughness, 0);
        EXPECT_LE(v.roughness, 1);
    }
    EXPECT_TRUE(tinted && glowing && plain);
}

TEST(ModelTest, TheLibraryDecodesEachModelOnce) {
    ModelLibrary library(ModelsDir());
    const Model& first = library.Get("rider");
    const Model& again = library.Get("rider");
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(library.decodedCount(), 1u);
    EXPECT_EQ(first.MeshOf("Body")->id, again.MeshOf("Body")->id);
}

// A game that draws nothing keeps each model's nodes and boxes but not its vertices; once a
// renderer asks for them, the models already decoded get theirs in place, where the scene's
// renderers point.
TEST(ModelTest, ModelsWithoutGeometryKeepTheirBoxesAndGetTheirVerticesInPlace) {
    ModelLibrary drawn(ModelsDir());
    ModelLibrary headless(ModelsDir(), Model::Geometry::BoundsOnly);
    const ModelMesh* bodyBefore = headless.Get("bike_tourer").MeshOf("Body");
    for (const char* name : {"bike_tourer", "car_bus", "lamp"}) {
        SCOPED_TRACE(name);
        const Model& full = drawn.Get(name);
        const Model& light = headless.Get(name);
        EXPECT_TRUE(full.hasGeometry());
        EXPECT_FALSE(light.hasGeometry());
        ASSERT_EQ(full.nodes().size(), light.nodes().size());
        for (size_t i = 0; i < full.nodes().size(); ++i) {
            const ModelNode& a = full.nodes()[i];
            const ModelNode& b = light.nodes()[i];
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.position, b.position);
            ASSERT_EQ(a.mesh == nullptr, b.mesh == nullptr);
            if (!a.mesh) continue;
            EXPECT_EQ(a.mesh->bounds.center, b.mesh->bounds.center);
            EXPECT_EQ(a.mesh->bounds.extents, b.mesh->bounds.extents);
            EXPECT_FALSE(a.mesh->vertices.empty());
            EXPECT_TRUE(b.mesh->vertices.empty() && b.mesh->indices.empty());
        }
        EXPECT_EQ(full.bounds().extents, light.bounds().extents);
    }
    headless.KeepGeometry();
    EXPECT_EQ(headless.decodedCount(), 3u);
    const Model& filled = headless.Get("bike_tourer");
    EXPECT_TRUE(filled.hasGeometry());
    EXPECT_EQ(filled.MeshOf("Body"), bodyBefore);
    EXPECT_EQ(filled.MeshOf("Body")->vertices.size(), drawn.Get("bike_tourer").MeshOf("Body")->vertices.size());
    EXPECT_EQ(filled.MeshOf("Body")->indices, drawn.Get("bike_tourer").MeshOf("Body")->indices);
    EXPECT_TRUE(headless.Get("pine").hasGeometry()) << "decoded after the renderer asked";
}

// Broken files: a clear error naming the file, never a crash.
TEST(ModelTest, BrokenFilesGiveAClearError) {
    const std::vector<uint8_t> good = FileBytes(ModelsDir() / "rock.glb");
    ASSERT_GT(good.size(), 100u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> noise(good.size(), 0x5a);
    std::vector<uint8_t> badBinary = good;
    // Scramble the binary chunk's length field (after the JSON chunk).
    const uint32_t jsonLength = uint32_t(good[12]) | uint32_t(good[13]) << 8 | uint32_t(good[14]) << 16 |
                                uint32_t(good[15]) << 24;
    badBinary[20 + jsonLength] = 0xff;
    badBinary[21 + jsonLength] = 0xff;
    // The vertices cut short under triangles that still reach them.
    const std::vector<uint8_t> fewVertices = WithJson(good, [](nlohmann::json& doc) {
        for (const auto& [name, accessor] : doc["meshes"][0]["primitives"][0]["attributes"].items())
            doc["accessors"][accessor.get<size_t>()]["count"] = 3;
    });
    std::string fewError;
    EXPECT_EQ(Model::Read("rock", fewVertices, fewError), nullptr);
    EXPECT_NE(fewError.find("an index past the primitive's vertices"), std::string::npos) << fewError;
    for (const Case& c : {Case{"empty", {}}, Case{"cut in half", cut}, Case{"noise", noise},
                          Case{"binary chunk too long", badBinary}, Case{"too few vertices", fewVertices}}) {
        std::string error, withoutGeometry;
        EXPECT_EQ(Model::Read("rock", c.bytes, error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A game that draws nothing finds the same fault.
        EXPECT_EQ(Model::Read("rock", c.bytes, withoutGeometry, Model::Geometry::BoundsOnly), nullptr) << c.what;
        EXPECT_EQ(withoutGeometry, error) << c.what;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("ls_models_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "broken.glb", std::ios::binary) << "glTF but not really";
    ModelLibrary library(folder);
    try {
        library.Get("broken");
        ADD_FAILURE() << "a broken model loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("models/broken.glb"), std::string::npos) << e.what();
    }
    EXPECT_THROW(library.Get("missing"), ContentError);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ls
