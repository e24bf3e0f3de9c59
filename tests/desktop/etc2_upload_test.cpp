// The surface textures through the real GL path: the shipped ETC2 files go up as compressed
// blocks, and what the GPU samples from them matches the generator's uncompressed texels; our
// decoder (the uncompressed path's) agrees with the driver's on blocks of every mode.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "desktop/desktop_harness.h"
#include "platform/sdl/etc2_decoder.h"
#include "platform/sdl/surface_texture_files.h"
#include "platform/sdl/surface_upload.h"
#include "tools/surface_textures.h"

namespace ls::test {
namespace {

using desktop::DecodeEtc2Image;
using desktop::Etc2Format;
using desktop::Etc2ImageBytes;
using desktop::KtxTexture;
using desktop::LoadSurfaceTextures;
using desktop::SurfaceTextureFileName;
using desktop::SurfaceTexturesDir;
using desktop::SurfaceTextureSet;
using desktop::UploadedSurfaces;
using desktop::UploadSurfaceLayers;

// Draws one level of one layer of an array texture, texel for pixel, and reads it back.
class TexelReader {
  public:
    TexelReader() {
        const char* vertex =
            "#version 300 es\n"
            "void main() {\n"
            "    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
            "    gl_Position = vec4(p, 0.0, 1.0);\n"
            "}\n";
        const char* fragment =
            "#version 300 es\n"
            "precision highp float;\n"
            "uniform highp sampler2DArray uTexture;\n"
            "uniform int uLayer, uLevel;\n"
            "out vec4 colour;\n"
            "void main() { colour = texelFetch(uTexture, ivec3(ivec2(gl_FragCoord.xy), uLayer), "
            "uLevel); }\n";
        program_ = glCreateProgram();
        for (const auto& [kind, text] :
             {std::pair{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        ok_ = linked == GL_TRUE;
        glGenVertexArrays(1, &vao_);
    }
    ~TexelReader() {
        glDeleteProgram(program_);
        glDeleteVertexArrays(1, &vao_);
    }
    bool ok() const { return ok_; }

    // RGBA texels, rows from t = 0 up, as the level holds them.
    std::vector<uint8_t> Read(GLuint array, int layer, int level, int width, int height) const {
        GLuint target = 0, fbo = 0;
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(program_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, array);
        glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
        glUniform1i(glGetUniformLocation(program_, "uLayer"), layer);
        glUniform1i(glGetUniformLocation(program_, "uLevel"), level);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &target);
        return texels;
    }

  private:
    GLuint program_ = 0, vao_ = 0;
    bool ok_ = false;
};

// Peak signal over noise, in decibels, of the channels from `first` to `last`.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int first, int last) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (int c = first; c <= last; ++c, ++n) {
            const double d = double(a[i + size_t(c)]) - double(b[i + size_t(c)]);
            sum += d * d;
        }
    return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

class Etc2UploadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!h.ok()) GTEST_SKIP() << h.error();
        ASSERT_TRUE(reader.ok());
    }
    DesktopHarness h{DesktopHarness::SmallWindowOptions()};
    TexelReader reader;
};

// What the phone's GPU samples: every shipped layer, each level, against the generator's own
// texels, within 34 dB of peak signal to noise in colour and 32 dB in the glow mask (the
// shipped files reach 34.4 and 34.2 at their worst level, 40 to 46 at most): past what the eye
// finds on these patterns beside each other, with the lit windows' edges kept.
TEST_F(Etc2UploadTest, CompressedTexturesSampleAsTheGeneratorDrewThem) {
    const std::vector<KtxTexture> files = LoadSurfaceTextures(SurfaceTexturesDir());
    const UploadedSurfaces up = UploadSurfaceLayers(files, true);
    ASSERT_TRUE(up.compressed) << "every GLES 3.0 context takes ETC2 blocks";
    EXPECT_EQ(up.bytes, size_t(10) * 87408)
        << "8 bits a texel, every level (the 2 x 2 and 1 x 1 a whole block each)";
    const SurfaceTextureSet drawn = desktop::MakeSurfaceTextures();
    ASSERT_EQ(files[0].width, drawn.size);
    for (size_t layer = 0; layer < files.size(); ++layer)
        for (int level = 0; level < drawn.levels(); ++level) {
            const int side = std::max(1, drawn.size >> level);
            const std::vector<uint8_t> sampled =
                reader.Read(up.texture, int(layer), level, side, side);
            const std::vector<uint8_t>& truth = drawn.layers[layer][size_t(level)];
            EXPECT_GE(Psnr(sampled, truth, 0, 2), 34.0)
                << SurfaceTextureFileName(SurfaceTexture(layer + 1)) << " level " << level
                << " (a pattern changed without scripts/make_textures.sh?)";
            EXPECT_GE(Psnr(sampled, truth, 3, 3), 32.0)
                << SurfaceTextureFileName(SurfaceTexture(layer + 1)) << " level " << level
                << " alpha";
        }
    glDeleteTextures(1, &up.texture);
}

// The desktop's path: the same files decoded by us and uploaded as RGBA8 sample exactly as the
// blocks do on the GPU.
TEST_F(Etc2UploadTest, DecodedUploadMatchesTheCompressedOne) {
    const std::vector<KtxTexture> files = LoadSurfaceTextures(SurfaceTexturesDir());
    const UploadedSurfaces blocks = UploadSurfaceLayers(files, true);
    const UploadedSurfaces texels = UploadSurfaceLayers(files, false);
    ASSERT_FALSE(texels.compressed);
    EXPECT_EQ(texels.bytes, size_t(10) * 349524) << "32 bits a texel with every level";
    for (size_t layer = 0; layer < files.size(); ++layer)
        for (const int level : {0, 3, 8}) {
            const int side = std::max(1, files[0].width >> level);
            EXPECT_EQ(reader.Read(blocks.texture, int(layer), level, side, side),
                      reader.Read(texels.texture, int(layer), level, side, side))
                << SurfaceTextureFileName(SurfaceTexture(layer + 1)) << " level " << level;
        }
    glDeleteTextures(1, &blocks.texture);
    glDeleteTextures(1, &texels.texture);
}

// Random blocks hit every mode (individual, differential, T, H, planar; every EAC table and
// multiplier): our decoder gives each texel the driver gives.
TEST_F(Etc2UploadTest, DecoderAgreesWithTheDriverOnBlocksOfEveryMode) {
    constexpr int kSide = 64;
    std::mt19937 random(2026);
    for (const auto& [format, gl] :
         {std::pair{Etc2Format::Rgb8, GLenum(GL_COMPRESSED_RGB8_ETC2)},
          {Etc2Format::Rgba8Eac, GLenum(GL_COMPRESSED_RGBA8_ETC2_EAC)}}) {
        std::vector<uint8_t> blocks(Etc2ImageBytes(format, kSide, kSide));
        for (uint8_t& b : blocks) b = uint8_t(random());
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
        glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, gl, kSide, kSide, 1);
        glCompressedTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, kSide, kSide, 1, gl,
                                  GLsizei(blocks.size()), blocks.data());
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<uint8_t> driver = reader.Read(texture, 0, 0, kSide, kSide);
        const std::vector<uint8_t> ours = DecodeEtc2Image(format, kSide, kSide, blocks.data());
        int wrong = 0;
        for (size_t i = 0; i < ours.size(); ++i) wrong += ours[i] != driver[i];
        EXPECT_EQ(wrong, 0) << (format == Etc2Format::Rgb8 ? "RGB8" : "RGBA8 EAC")
                            << " bytes that differ";
        glDeleteTextures(1, &texture);
    }
}

// --textures picks the path; without it a desktop decodes (llvmpipe expands the blocks anyway
// and keeps them beside) and a phone build sends the blocks.
TEST(Etc2TexturesOption, ChoosesWhatTheGameSendsTheGpu) {
    std::string error;
    std::vector<std::string> args{"--textures", "png"};
    desktop::DesktopOptions options;
    EXPECT_FALSE(desktop::TakeDesktopOptions(args, options, error));
    EXPECT_EQ(error, "--textures needs etc2 or rgba8");
    EXPECT_FALSE(options.etc2Textures) << "a desktop decodes unless told";

    std::string displayError;
    if (!EnsureDisplay(displayError)) GTEST_SKIP() << displayError;
    for (const char* choice : {"etc2", "rgba8"}) {
        args = {"--textures", choice};
        options = DesktopHarness::SmallWindowOptions();
        ASSERT_TRUE(desktop::TakeDesktopOptions(args, options, error)) << error;
        DesktopHarness h(options);
        ASSERT_TRUE(h.ok()) << h.error();
        AddCamera(h.game(), {0, 0, -5});
        AddSun(h.game(), {0, 0, 0});
        AddMesh(h.game(), PrimitiveMesh::Box, {0, 0, 0}, {2, 2, 2}, {0.6f, 0.6f, 0.6f, 1})
            ->GetComponent<MeshRenderer>()
            ->texture = SurfaceTexture::Asphalt;
        const desktop::BenchResult r = h.app().Bench(0.01);
        EXPECT_EQ(r.etc2Textures, std::string(choice) == "etc2");
        EXPECT_EQ(r.textureBytes, std::string(choice) == "etc2" ? 874080u : 3495240u) << choice;
    }
}

}  // namespace
}  // namespace ls::test
