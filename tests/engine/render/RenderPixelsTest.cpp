/*
 * Places small scenes before a camera, renders them offscreen and compares chosen pixels, or the
 * renderer's counters, with values worked out by hand. A test fills the shared scene through
 * addCamera and addMesh, calls draw() for a PixelImage, and reads renderer->stats() afterwards,
 * since those numbers describe the frame just drawn. Row 0 of an image is the bottom, so y grows
 * upward as in the world. Tests with particles must run frames(1) before draw(), so that the
 * effects have emitted. Pixel positions follow from the 60 degree view: at distance d, half the
 * image covers d * tan 30 units.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Resources.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/RenderFixture.h"

namespace bt {
namespace {

using test::colorNear;

class RenderPixels : public test::RenderFixture {};

// The cube's near face is 4.5 away, where 32 pixels cover 2.6 units, so its half unit is about 6
// pixels. It fills roughly 26 to 38 both ways, which leaves (1, 1) and (62, 62) to the clear
// colour.
TEST_F(RenderPixels, AnUnlitCubeShowsItsColourOnTheClearColour) {
    Camera& camera = addCamera();
    camera.clearColor = Color(0, 0, 0.5f);
    addMesh("Cube", Color(1, 0.5f, 0), {0, 0, 0});
    const PixelImage image = draw();
    EXPECT_TRUE(colorNear(image.at(32, 32), Color(1, 0.5f, 0)));
    EXPECT_TRUE(colorNear(image.at(1, 1), Color(0, 0, 0.5f)));
    EXPECT_TRUE(colorNear(image.at(62, 62), Color(0, 0, 0.5f)));
}

// An overlay camera draws what it sees over the UI, inside its rectangle only, and the main
// camera does not see its far-off stage.
TEST_F(RenderPixels, AnOverlayCameraDrawsItsStageOverTheUiInItsRectangle) {
    // The panel stretches over the whole canvas, so this blue would show only if the UI were not
    // drawn. The green found at the later points therefore proves that the UI lies over the main
    // view.
    Camera& camera = addCamera();
    camera.clearColor = Color(0, 0, 0.5f);
    SceneObject* canvas = scene().createObject("Canvas");
    canvas->addComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
    SceneObject* panel = scene().createObject("Panel", canvas);
    rectTransformOf(*panel).setStretchFull();
    panel->addComponent<Image>()->color = Color(0, 1, 0);

    addMesh("Cube", Color(1, 0, 0), {500, 0, 0}); // the stage, far to the side
    SceneObject* view = scene().createObject("Overlay");
    // The stage's near face is 2.5 from this camera. The 24 pixel rectangle gives about 8 pixels
    // to a unit there, so the cube covers roughly 16 to 24 both ways: (20, 20) hits it and (9, 9)
    // misses it while still inside the rectangle.
    view->transform().setPosition({500, 0, -3});
    auto* overlay = view->addComponent<Camera>();
    overlay->main = false;
    overlay->overlay = true;
    overlay->overlayRect = {8, 8, 24, 24};
    // The list of overlay cameras is static, so it must hold this camera alone, with the main one
    // left out, before the picture can be judged.
    ASSERT_EQ(Camera::overlayCameras().size(), 1u);

    const PixelImage image = draw();
    EXPECT_TRUE(colorNear(image.at(20, 20), Color(1, 0, 0))) << "the stage, inside the rectangle";
    EXPECT_TRUE(colorNear(image.at(9, 9), Color(0, 1, 0))) << "inside the rectangle, beside the cube: the UI shows";
    EXPECT_TRUE(colorNear(image.at(48, 20), Color(0, 1, 0))) << "outside it";
    // Row 44 is row 20 counted from the other edge (64 - 20), so a rectangle placed upside down
    // would put red here.
    EXPECT_TRUE(colorNear(image.at(20, 44), Color(0, 1, 0))) << "above it, where a cube of the main view would be";
    // An empty rectangle turns the overlay off without disabling the camera, and the green panel
    // shows again at the point that was red.
    overlay->overlayRect = {0, 0, 0, 0};
    EXPECT_TRUE(colorNear(draw().at(20, 20), Color(0, 1, 0))) << "no rectangle: not drawn";
}

// Pixel centres sit half a pixel in, so row 0 is at 0.5 / 64, not quite pure red, and row 32 is at
// 0.508 rather than one half. The wider tolerance of 0.03 covers both.
TEST_F(RenderPixels, TheGradientRunsFromBottomToTop) {
    Camera& camera = addCamera();
    camera.useGradient = true;
    camera.gradientBottom = Color(1, 0, 0);
    camera.gradientTop = Color(0, 0, 1);
    const PixelImage image = draw();
    EXPECT_TRUE(colorNear(image.at(10, 0), Color(1, 0, 0), 0.03f));
    EXPECT_TRUE(colorNear(image.at(10, 63), Color(0, 0, 1), 0.03f));
    EXPECT_TRUE(colorNear(image.at(10, 32), Color(0.5f, 0, 0.5f), 0.03f));
}

// An unrotated quad faces -z, towards the camera. The half turn about y shows the camera the other
// quad's back, which must leave the black background untouched, not draw red.
TEST_F(RenderPixels, OnlyFrontFacesDraw) {
    addCamera();
    MeshRenderer& front = addMesh("Quad", Color(0, 1, 0), {-1, 0, 0});
    MeshRenderer& back = addMesh("Quad", Color(1, 0, 0), {1, 0, 0});
    back.transform().setEulerAngles({0, 180, 0}); // turned away from the camera
    (void)front;
    const PixelImage image = draw();
    // One unit at distance 5 with a 60 degree view is about 11 pixels of 64.
    EXPECT_TRUE(colorNear(image.at(32 - 11, 32), Color(0, 1, 0)));
    EXPECT_TRUE(colorNear(image.at(32 + 11, 32), Color::black()));
}

// The expected value is ambient + intensity * cos(angle), with the cosine held at zero for light
// from behind. That gives 0.2 + 0.5 = 0.7 head on, 0.2 from behind, and 0.2 + 0.5 * 0.5 = 0.45 at
// 60 degrees. Only the sun turns between draws, so the centre pixel stays on one face.
TEST_F(RenderPixels, LitSurfacesTakeTheLightByTheirAngle) {
    addCamera();
    addMesh("Cube", Color::white(), {0, 0, 0}, true);
    SceneObject* sun = scene().createObject("Sun");
    auto* light = sun->addComponent<Light>();
    light->color = Color(1, 1, 1);
    light->intensity = 0.5f;
    light->ambientColor = Color(0.2f, 0.2f, 0.2f);

    // The face the camera sees points along -z: full light when the light travels +z...
    sun->transform().setEulerAngles({0, 0, 0});
    EXPECT_TRUE(colorNear(draw().at(32, 32), Color(0.7f, 0.7f, 0.7f)));
    // ...only the ambient when it comes from behind the cube...
    sun->transform().setEulerAngles({0, 180, 0});
    EXPECT_TRUE(colorNear(draw().at(32, 32), Color(0.2f, 0.2f, 0.2f)));
    // ...and half of it at 60 degrees.
    sun->transform().setEulerAngles({0, 60, 0});
    EXPECT_TRUE(colorNear(draw().at(32, 32), Color(0.45f, 0.45f, 0.45f)));
}

// Fog grows linearly from fogStart to fogEnd. The face at 5 is before the start and keeps its red,
// the face at 15 gives (15 - 10) / (20 - 10) = 0.5, an even mix, and the one at 39.5 is past the
// end and wholly fog coloured.
TEST_F(RenderPixels, FogTakesOverWithDistance) {
    addCamera({0, 0, 0});
    auto* settings = scene().createObject("Settings")->addComponent<RenderSettings>();
    settings->fog = true;
    settings->fogColor = Color(0, 0, 1);
    settings->fogStart = 10;
    settings->fogEnd = 20;
    MeshRenderer& cube = addMesh("Cube", Color(1, 0, 0), {0, 0, 5.5f}); // its face 5 away
    EXPECT_TRUE(colorNear(draw().at(32, 32), Color(1, 0, 0)));
    cube.transform().setPosition({0, 0, 15.5f}); // halfway
    EXPECT_TRUE(colorNear(draw().at(32, 32), Color(0.5f, 0, 0.5f), 0.03f));
    cube.transform().setPosition({0, 0, 40});
    // At this distance a unit cube would be little more than one pixel wide. Eight times the size
    // keeps it safely over the centre pixel, while z stays at 1 so that the face does not come
    // nearer.
    cube.transform().setLocalScale({8, 8, 1});
    EXPECT_TRUE(colorNear(draw().at(32, 32), Color(0, 0, 1)));
    // Nothing moves here, so the red coming back shows that the blue was fog over the cube, and
    // that a disabled component stops counting at once.
    settings->setEnabled(false);
    EXPECT_TRUE(colorNear(draw().at(32, 32), Color(1, 0, 0)));
}

// The glass covers about 15 to 48 both ways. At x = 40 it lies over the blue cube and gives half
// red, half blue; at x = 20 the green cube is nearer and hides it, although it was added after the
// glass; at y = 46 there is only black behind, which leaves half red.
TEST_F(RenderPixels, TransparentSurfacesBlendOverWhatIsBehind) {
    addCamera();
    addMesh("Cube", Color(0, 0, 1), {1, 0, 2}); // behind the right half of the glass
    addMesh("Quad", Color(1, 0, 0, 0.5f), {0, 0, 0}, false, true).transform().setLocalScale({3, 3, 1});
    addMesh("Cube", Color(0, 1, 0), {-1, 0, -1}); // in front of the left half
    const PixelImage image = draw();
    EXPECT_TRUE(colorNear(image.at(32 + 8, 32), Color(0.5f, 0, 0.5f), 0.03f));
    EXPECT_TRUE(colorNear(image.at(32 - 12, 32), Color(0, 1, 0)));
    EXPECT_TRUE(colorNear(image.at(32, 32 + 14), Color(0.5f, 0, 0), 0.03f));
}

TEST_F(RenderPixels, TexturesKeepTheirPictureUpright) {
    addCamera({0, 0, -2});
    MeshRenderer& quad = addMesh("Quad", Color::white(), {0, 0, 0});
    // Replaces the plain white material from addMesh. The four points are 4 pixels inside the
    // quad's corners, one in each quarter, so a picture flipped either way, or turned, would swap
    // colours and fail.
    quad.setMaterial(resources().load<Material>("render/materials/Quarters"));
    quad.transform().setLocalScale({2, 2, 1}); // pixels 4 to 60 of the view
    const PixelImage image = draw();
    // The PNG's top row is red | green, its bottom row blue | white.
    EXPECT_TRUE(colorNear(image.at(8, 56), Color(1, 0, 0), 0.1f));
    EXPECT_TRUE(colorNear(image.at(56, 56), Color(0, 1, 0), 0.1f));
    EXPECT_TRUE(colorNear(image.at(8, 8), Color(0, 0, 1), 0.1f));
    EXPECT_TRUE(colorNear(image.at(56, 8), Color(1, 1, 1), 0.1f));
}

// The camera stands 6 up and 6 back with a 45 degree pitch, so it looks straight at the origin.
// The plane is unlit white, which means that any darkening on it comes from the shadow and not
// from shading.
TEST_F(RenderPixels, BlobShadowsDarkenTheGroundBelow) {
    Camera& camera = addCamera({0, 6, -6});
    camera.transform().setEulerAngles({45, 0, 0});
    addMesh("Plane", Color(1, 1, 1), {0, 0, 0});
    MeshRenderer& ball = addMesh("Sphere", Color(1, 0, 0), {0, 0.6f, 0});
    ball.setCastShadow(true);
    // worldToScreenPoint needs the screen size, and draw() sets it only later. It must be the same
    // 64 x 64 that draw() uses by default, or the two points would name other pixels.
    engine->setScreenSize(64, 64);
    const Vec3 beside = camera.worldToScreenPoint({0, 0, -0.3f}); // in front of the ball, in its shadow
    const Vec3 far = camera.worldToScreenPoint({3, 0, 0});
    const PixelImage image = draw();
    const Color shaded = image.at(static_cast<int>(beside.x), static_cast<int>(beside.y));
    const Color open = image.at(static_cast<int>(far.x), static_cast<int>(far.y));
    EXPECT_TRUE(colorNear(open, Color::white()));
    EXPECT_LT(shaded.r, 0.9f);
    EXPECT_NEAR(shaded.r, shaded.b, 0.01f) << "the shadow is grey, not the ball's red";
}

TEST_F(RenderPixels, ParticlesAreSpotsFacingTheCameraBehindNearerSurfaces) {
    Camera& camera = addCamera({0, 0, -5});
    camera.transform().setEulerAngles({0, 0, 30}); // a rolled camera still sees them face on
    // Makes an effect that amounts to one still spot: one particle, no speed or gravity, equal
    // start and end values so that its age does not matter, and a lifetime far longer than the
    // test.
    auto spark = [&](const Vec3& at, const Color& c) {
        SceneObject* o = scene().createObject("Spark");
        o->transform().setPosition(at);
        auto* fx = o->addComponent<ParticleEffect>();
        fx->burstCount = 1;
        fx->speed = 0;
        fx->gravity = 0;
        fx->lifetime = 10;
        fx->startSize = fx->endSize = 1.5f;
        fx->startColor = fx->endColor = c;
        return fx;
    };
    // Both sparks project onto the centre pixel, so the red found there shows that the nearer one
    // covers the farther one.
    spark({0, 0, 0}, Color(1, 0, 0));
    spark({0, 0, 3}, Color(0, 1, 0)); // behind the wall below
    addMesh("Cube", Color(0, 0, 1), {0, -1.5f, 1}).transform().setLocalScale({4, 1.6f, 0.2f});
    frames(1);
    const PixelImage image = draw();
    EXPECT_EQ(renderer->stats().particles, 2u);
    EXPECT_TRUE(colorNear(image.at(32, 32), Color(1, 0, 0), 0.05f));
    // The spot is round and soft: its corners are the background.
    EXPECT_TRUE(colorNear(image.at(32 + 8, 32 + 8), Color::black(), 0.05f));
    EXPECT_TRUE(colorNear(image.at(32, 20), Color(0, 0, 1), 0.05f)) << "the green spark stays behind the wall";
}

// 2000 fighters of four parts make 8000 renderers in rows of 40. Odd and even fighters differ in
// material, so there are 4 x 2 = 8 pairs of mesh and material, and the ninth call is the shadows.
// A call count that grew with the crowd would break this at once.
TEST_F(RenderPixels, ACrowdCostsAHandfulOfDrawCalls) {
    addCamera({0, 10, -20});
    const auto blue = resources().load<Material>("materials/Blue");
    const auto red = resources().load<Material>("materials/Red");
    for (int i = 0; i < 2000; ++i) {
        SceneObject* fighter = scene().createObject("Fighter");
        fighter->transform().setPosition({static_cast<float>(i % 40) * 0.5f - 10, 0, static_cast<float>(i / 40) * 0.5f});
        for (const char* part : {"Capsule", "Sphere", "Cube", "Cylinder"}) {
            SceneObject* o = scene().createObject(part, fighter);
            auto* r = o->addComponent<MeshRenderer>();
            r->setMesh(part);
            r->setMaterial(i % 2 ? blue : red);
            r->setCastShadow(std::string_view(part) == "Capsule");
        }
    }
    draw(128, 128);
    const RenderStats& stats = renderer->stats();
    // Some fighters may fall outside the view, so only the sum is fixed: a renderer is either
    // drawn or counted as culled, never lost or counted twice.
    EXPECT_EQ(stats.meshInstances + stats.culled, 8000u);
    EXPECT_GT(stats.meshInstances, 4000u);
    EXPECT_LE(stats.drawCalls, 9) << "4 meshes x 2 materials and one batch of shadows";
    EXPECT_GT(stats.shadows, 0u);
}

// Fast drawing: the 3D view drawn at half the pixels each way and stretched over the frame, the
// far fighters' round parts coarse; the picture stays the same picture.
TEST_F(RenderPixels, AtHalfScaleTheViewFillsTheFrameAndFarCrowdsCostNoMoreCalls) {
    Camera& camera = addCamera();
    camera.clearColor = Color(0, 0, 0.5f);
    addMesh("Cube", Color(1, 0.5f, 0), {0, 0, 0});
    renderer->setQuality(RenderQuality::of(RenderLevel::Fast));
    const PixelImage image = draw();
    EXPECT_TRUE(colorNear(image.at(32, 32), Color(1, 0.5f, 0)));
    EXPECT_TRUE(colorNear(image.at(1, 1), Color(0, 0, 0.5f)));
    EXPECT_TRUE(colorNear(image.at(62, 62), Color(0, 0, 0.5f))) << "the small image covers the whole frame";
    EXPECT_TRUE(colorNear(image.at(62, 1), Color(0, 0, 0.5f)));

    // A crowd far down the track: every round part coarse, the same batches.
    const auto blue = resources().load<Material>("materials/Blue");
    for (int i = 0; i < 400; ++i) {
        SceneObject* fighter = scene().createObject("Fighter");
        // The crowd stands 35 to 44.5 from the camera and at most 5 to the side, well inside the
        // view. That is why the count below can be exact: 400 x 2 parts and the cube make 801.
        fighter->transform().setPosition({static_cast<float>(i % 20) * 0.5f - 5, 0, 30 + static_cast<float>(i / 20) * 0.5f});
        for (const char* part : {"Capsule", "Sphere"}) {
            auto* r = scene().createObject(part, fighter)->addComponent<MeshRenderer>();
            r->setMesh(part);
            r->setMaterial(blue);
        }
    }
    draw(128, 128);
    EXPECT_EQ(renderer->stats().meshInstances, 801u);
    // Were only some of the parts coarse, fine and coarse batches of both meshes would stand side
    // by side and make up to five calls.
    EXPECT_LE(renderer->stats().drawCalls, 3) << "the cube, and the coarse capsules and spheres";
    // The same renderer goes back to full size, which must leave nothing of the half-size drawing
    // behind. The crowd is still there, but the cube is in front of it.
    renderer->setQuality(RenderQuality::of(RenderLevel::High));
    const PixelImage sharp = draw();
    EXPECT_TRUE(colorNear(sharp.at(32, 32), Color(1, 0.5f, 0)));
}


// Each pass compiles its shaders when a frame first draws with it: a renderer whose frames so far
// drew only the background, or one that made every pass up front, draws a full scene exactly as
// a fresh one does.
TEST_F(RenderPixels, PassesMadeLateOrUpFrontDrawTheSameFrame) {
    Camera& camera = addCamera({0, 0, -5});
    camera.useGradient = true;
    camera.gradientBottom = Color(0.2f, 0, 0);
    camera.gradientTop = Color(0, 0, 0.4f);
    enum class Before { Nothing, BackgroundFrames, Prepare };
    std::vector<PixelImage> images;
    for (Before before : {Before::Nothing, Before::BackgroundFrames, Before::Prepare}) {
        // Each round needs a renderer that has drawn nothing yet, since passes already made would
        // hide the difference. The first round, without any preparation, gives the picture the
        // other two are compared with.
        renderer = std::make_unique<Renderer>();
        if (before == Before::BackgroundFrames) {
            draw();
            draw();
            // One call after two draws: the counter starts again with each frame.
            EXPECT_EQ(renderer->stats().drawCalls, 1) << "the gradient alone";
        }
        if (before == Before::Prepare) renderer->prepare();
        images.push_back(PixelImage{});
        SceneObject* canvas = scene().createObject("Canvas");
        canvas->addComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
        SceneObject* bar = scene().createObject("Bar", canvas);
        rectTransformOf(*bar).setStretchFull();
        auto* image = bar->addComponent<Image>();
        image->color = Color(0, 1, 0);
        // A quarter of 64 pixels is 16, so the bar ends well before the cube, which starts near
        // 26. The spark lands around (49, 49), clear of both, so mesh, UI and particle passes each
        // leave their own mark in the image.
        image->fillAmount = 0.25f;
        SceneObject* cube = &addMesh("Cube", Color(1, 0.5f, 0), {0, 0, 0}).object();
        SceneObject* spark = scene().createObject("Spark");
        spark->transform().setPosition({1.2f, 1.2f, -1});
        auto* fx = spark->addComponent<ParticleEffect>();
        fx->burstCount = 1;
        fx->speed = fx->gravity = 0;
        fx->lifetime = 10;
        fx->startSize = fx->endSize = 1.0f;
        fx->startColor = fx->endColor = Color(1, 1, 1);
        // Exactly one frame passes in each round before drawing, so the particle has the same age
        // in all three pictures.
        frames(1);
        images.back() = draw();
        EXPECT_EQ(renderer->stats().particles, 1u);
        EXPECT_GE(renderer->stats().uiDrawCalls, 1);
        EXPECT_TRUE(colorNear(images.back().at(32, 32), Color(1, 0.5f, 0)));
        EXPECT_TRUE(colorNear(images.back().at(4, 32), Color(0, 1, 0))) << "the bar's filled quarter";
        for (SceneObject* o : {canvas, cube, spark}) scene().destroy(o);
        // Destroyed objects leave at the end of a frame. Without this step the next round's
        // background frames would still contain them.
        frames(1);
    }
    for (std::size_t i = 1; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared byte for byte with no tolerance, as the same scene through the same passes must
        // give identical pixels. Trace 1 is the round after background frames, trace 2 the
        // prepared one.
        EXPECT_EQ(images[i].rgba, images[0].rgba);
    }
}

} // namespace
} // namespace bt
