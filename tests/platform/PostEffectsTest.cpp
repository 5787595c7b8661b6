// Image effects run after their camera draws, in component order, each filtering the one
// before; switching and removing act the same frame; the bloom works at the divided size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/PostEffects.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

namespace {

// One recorded blit. Images are known by id only, and shader is empty when the blit had no
// material.
struct Drawn {
    int source, destination;
    std::string shader;
    int sourceWidth;
    std::vector<std::string> inputs;
};

// Stands in for a real render pass: nothing is drawn, but the blits, the temporary sizes and the
// number of releases are kept for the test to compare.
class RecordingPass : public PostPass {
public:
    std::vector<Drawn> blits;
    std::vector<std::pair<int, int>> temporaries;
    int released = 0;
    void Blit(const FrameImage& s, const FrameImage& d, const Material* m, const ImageInputs& in) override {
        Drawn b{s.id, d.id, m ? m->shader : "", s.width, {}};
        for (const auto& [name, image] : in) b.inputs.push_back(name);
        blits.push_back(b);
    }
    FrameImage GetTemporary(int w, int h) override {
        temporaries.emplace_back(w, h);
        // The size is read after the new entry went in, so the first temporary gets id 2. Ids 0
        // and 1 stay free for the source and target that the tests pass in.
        return {static_cast<int>(temporaries.size()) + 1, w, h};
    }
    void ReleaseTemporary(const FrameImage&) override { ++released; }
};

// Marks its turn in a shared list.
class Marker : public ImageEffect {
public:
    // Points to a list owned elsewhere, and must be set before the first draw because
    // OnRenderImage writes through it.
    std::vector<std::string>* order = nullptr;
    std::string tag;
    void OnRenderImage(PostPass& pass, const FrameImage& source, const FrameImage& destination) override {
        order->push_back(tag);
        pass.Blit(source, destination);
    }
};

// A camera with three markers that all write into this object's own list. The markers keep its
// address, so a Chain must not be moved or copied and must outlive the last frame drawn.
struct Chain {
    Camera* camera = nullptr;
    Marker *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<std::string> order;
    explicit Chain(World& world) {
        World::AwakeBatch batch(world);
        SceneObject& o = world.CreateObject("Camera");
        camera = &o.AddComponent<Camera>();
        // The loop holds pointers to the members, so it can fill in a, b and c while adding the
        // components in that order.
        for (auto [m, tag] : {std::pair{&a, "a"}, std::pair{&b, "b"}, std::pair{&c, "c"}}) {
            *m = &o.AddComponent<Marker>();
            (*m)->order = &order;
            (*m)->tag = tag;
        }
    }
};

TEST(ImageEffects, RunInComponentOrderEachFilteringTheOneBefore) {
    TestWorld world;
    Chain chain(world);
    world.StepFrame();
    EXPECT_EQ(chain.order, (std::vector<std::string>{"a", "b", "c"}));  // the headless pass ran them
    // Drops the entries from the world's own frame, so the next check covers only the direct call.
    chain.order.clear();
    RecordingPass pass;
    RunImageEffects(pass, ActiveImageEffects(*chain.camera), FrameImage{0, 320, 200}, FrameImage{1, 320, 200});
    EXPECT_EQ(chain.order, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(pass.blits.size(), 3u);
    EXPECT_EQ(pass.blits[0].source, 0);  // the camera's frame
    EXPECT_EQ(pass.blits[1].source, pass.blits[0].destination);
    EXPECT_EQ(pass.blits[2].source, pass.blits[1].destination);
    EXPECT_EQ(pass.blits[2].destination, 1);  // the last one draws the target
    // Three effects need two images between them, and both must be handed back.
    EXPECT_EQ(pass.released, 2);
}

TEST(ImageEffects, SwitchingAndRemovingActTheSameFrame) {
    TestWorld world;
    Chain chain(world);
    world.StepFrame();
    chain.order.clear();
    chain.a->SetEnabled(false);
    Destroy(*chain.b);  // gone at the end of the frame, but not drawn in it
    // Checked before a frame runs, so the list itself must already leave out the disabled marker
    // and the one waiting to be destroyed.
    EXPECT_EQ(ActiveImageEffects(*chain.camera), (std::vector<ImageEffect*>{chain.c}));
    world.StepFrame();  // the headless pass runs what is left
    EXPECT_EQ(chain.order, (std::vector<std::string>{"c"}));
    chain.order.clear();
    chain.a->SetEnabled(true);
    world.StepFrame();
    // Switched on again, a returns to its place ahead of c; the order follows the components, not
    // the time of enabling.
    EXPECT_EQ(chain.order, (std::vector<std::string>{"a", "c"}));
}

TEST(ImageEffects, WithoutEffectsTheFrameIsCopied) {
    RecordingPass pass;
    RunImageEffects(pass, {}, FrameImage{0, 8, 8}, FrameImage{1, 8, 8});
    // An empty list still needs one plain blit, or the target would never receive the picture.
    ASSERT_EQ(pass.blits.size(), 1u);
    EXPECT_EQ(pass.blits[0].shader, "");
    EXPECT_TRUE(SystemInfo::supportsImageEffects());
    EXPECT_TRUE(Shader::Find("Vessmark/FocusShader"));
    EXPECT_FALSE(Shader::Find("Vessmark/NoSuchShader"));
}

TEST(ImageEffects, BloomBlursAtTheDividedSizeAndAddsItBack) {
    TestWorld world;
    BloomEffect* bloom = nullptr;
    {
        World::AwakeBatch batch(world);
        bloom = &world.CreateObject("Camera").AddComponent<BloomEffect>();
    }
    bloom->blurIterations = 2;
    RecordingPass pass;
    // Neither side divides evenly by 8, so the sizes show the rounding: 721 / 8 is 90.125 and must
    // become 90.
    bloom->OnRenderImage(pass, FrameImage{0, 1283, 721}, FrameImage{1, 1283, 721});
    for (auto [w, h] : pass.temporaries) {
        EXPECT_EQ(w, 160);  // 1283 / 8 in whole pixels
        EXPECT_EQ(h, 90);
    }
    // Threshold, two blurs per iteration, then the picture with the bloom added.
    ASSERT_EQ(pass.blits.size(), 1u + 2 * 2 + 1);
    EXPECT_EQ(pass.blits.back().destination, 1);
    // The last blit reads the untouched camera frame, with the blurred image as a named extra
    // input, so the blur is added to the full-size picture.
    EXPECT_EQ(pass.blits.back().source, 0);
    EXPECT_EQ(pass.blits.back().inputs, (std::vector<std::string>{"_Bloom"}));
    EXPECT_EQ(pass.released, static_cast<int>(pass.temporaries.size()));
}

}  // namespace
