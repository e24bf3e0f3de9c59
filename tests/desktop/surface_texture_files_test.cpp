// The surface textures as the game ships them, and a folder with one file damaged: the load
// stops naming the file and what is wrong.
#include "platform/sdl/surface_texture_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/content_file.h"
#include "support/damaged_textures.h"
#include "support/temp_dir.h"

namespace ls::desktop {
namespace {

// Loads the shipped surface textures and checks that they share one format, size and level count,
// then loads copies of the folder with one file damaged. Each damage case works on its own
// temporary copy, made first and then changed by the case's function, so the shipped files stay
// untouched. The load must then throw a ContentError whose text starts with the file's name and
// the fault.
TEST(SurfaceTextureFiles, ShippedLayersAreOneEtc2ArrayWithEveryLevel) {
    const std::vector<KtxTexture> layers = LoadSurfaceTextures(SurfaceTexturesDir());
    ASSERT_EQ(layers.size(), size_t(kSurfaceTextureCount));
    for (const KtxTexture& layer : layers) {
        EXPECT_EQ(layer.internalFormat, GLenum(GL_COMPRESSED_RGBA8_ETC2_EAC))
            << "the facade's glow mask is alpha";
        EXPECT_EQ(layer.width, 256);
        EXPECT_EQ(layer.height, 256);
        // Halving 256 down to 1 gives nine levels: 256, 128, 64, 32, 16, 8, 4, 2, 1.
        EXPECT_EQ(layer.levels.size(), size_t(9));
    }
    EXPECT_EQ(SurfaceTextureFileName(SurfaceTexture::Asphalt), "asphalt.ktx");
    EXPECT_EQ(SurfaceTextureFileName(SurfaceTexture::Paving), "paving.ktx");
}

// Writes `texture` as the file of `which` in `folder`.
void Replace(const std::filesystem::path& folder, SurfaceTexture which, const KtxTexture& texture) {
    const std::vector<uint8_t> bytes = WriteKtx(texture);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the folder is loaded. Binary mode keeps the bytes from being changed as line ends.
    std::ofstream(folder / SurfaceTextureFileName(which), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A texture of `side` texels in `format`, every level zeros.
KtxTexture Blank(int side, GLenum format) {
    KtxTexture t{format, side, side, {}};
    for (int level = 0; level < KtxFullChain(side, side); ++level) {
        // The side never drops below one texel: 128 gives 128, 64 and so on down to 1.
        const int s = std::max(1, side >> level);
        t.levels.emplace_back(KtxLevelBytes(format, s, s), uint8_t(0));
    }
    return t;
}

struct FolderDamage {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    // The start of the expected message; whatever follows it is not compared.
    const char* says;
};

class SurfaceTextureFolderTest : public ::testing::TestWithParam<FolderDamage> {};

TEST_P(SurfaceTextureFolderTest, StopsTheLoadNamingTheFile) {
    test::TempDir dir;
    const auto folder = dir.path() / "textures";
    test::CopySurfaceTextures(folder);
    GetParam().damage(folder);
    try {
        LoadSurfaceTextures(folder);
        // Reached when the load returns normally, which is the failure here. An exception of
        // another type passes the catch below and fails the test too.
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test.
        EXPECT_EQ(std::string(e.what()).rfind(GetParam().says, 0), 0u) << e.what();
    }
}

// CutShort keeps 50,000 bytes, less than the first level needs: 64 x 64 blocks of 16 bytes are
// 65,536, so the message names level 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SurfaceTextureFolderTest,
    ::testing::Values(
        FolderDamage{"Missing", [](const auto& f) { std::filesystem::remove(f / "grass.ktx"); },
                     "textures/grass.ktx: cannot be read"},
        FolderDamage{"CutShort",
                     [](const auto& f) { std::filesystem::resize_file(f / "kerb.ktx", 50000); },
                     "textures/kerb.ktx: cut short in level 0 (256 x 256)"},
        FolderDamage{
            "NotKtx",
            [](const auto& f) {
                std::ofstream(f / "water.ktx")
                    << "\x89PNG, not a texture at all......................................";
            },
            "textures/water.ktx: not a KTX 1.1 file"},
        FolderDamage{"AnotherSize",
                     [](const auto& f) {
                         // This file is valid by itself; it is wrong just beside asphalt.ktx,
                         // whose size and format the message quotes as the measure.
                         Replace(f, SurfaceTexture::Sand, Blank(128, GL_COMPRESSED_RGBA8_ETC2_EAC));
                     },
                     "textures/sand.ktx: 128 x 128 ETC2 RGBA8 with EAC alpha where "
                     "textures/asphalt.ktx is 256 x 256 "
                     "ETC2 RGBA8 with EAC alpha"},
        FolderDamage{"AnotherFormat",
                     [](const auto& f) {
                         // The size matches here, so the format alone, one without alpha, has to
                         // stop the load.
                         Replace(f, SurfaceTexture::Rock, Blank(256, GL_COMPRESSED_RGB8_ETC2));
                     },
                     "textures/rock.ktx: 256 x 256 ETC2 RGB8 where textures/asphalt.ktx is"}),
    [](const ::testing::TestParamInfo<FolderDamage>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ls::desktop
