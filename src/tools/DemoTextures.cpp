/*
 * Flat colours are painted into small images for the heads, bodies, hands, ball and hat of the
 * demo figures. For heads, bodies and hands, positions are texture coordinates that the helpers
 * turn into pixels; heads and bodies take many of them from the layouts in DemoMeshes.h. Ball and
 * hat are drawn in pixels directly. Later strokes cover earlier ones, so the order of the calls is
 * part of each picture: base colour first, then large areas, then details.
 */
#include "tools/DemoTextures.h"

#include <algorithm>
#include <cmath>

#include "tools/DemoMeshes.h"

namespace kinemor {

namespace {

constexpr std::uint32_t kWhite = 0xF4F4F0;
constexpr std::uint32_t kDark = 0x201814;

// Each channel times a factor (shade < 1 darkens, > 1 lightens).
std::uint32_t shade(std::uint32_t colour, float factor) {
    // Works on the three low bytes and drops anything above them. Results are cut to whole numbers
    // after clamping: 0xF2C9A6 times 0.88 gives 212, 176 and 146, and at 1.2 the first byte would
    // be 290 and stays at 255.
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float c = static_cast<float>((colour >> shift) & 0xFFu) * factor;
        out |= static_cast<std::uint32_t>(std::clamp(c, 0.0f, 255.0f)) << shift;
    }
    return out;
}

// Texture coordinates to pixels.
int px(const Image& image, float u) {
    // Rounding to the nearest pixel edge means two areas that share a coordinate also share the
    // edge. An area narrower than a pixel can round to nothing, so thin lines depend on where they
    // lie.
    return static_cast<int>(std::lround(u * image.width));
}
int py(const Image& image, float v) {
    return static_cast<int>(std::lround(v * image.height));
}

void band(Image& image, float v0, float v1, std::uint32_t colour) {
    image.fillRect(0, py(image, v0), image.width, py(image, v1), colour);
}

// Fills between u0 and u1 (wrapping) from v0 to v1.
void patch(Image& image, float u0, float u1, float v0, float v1, std::uint32_t colour) {
    // Goes column by column so that an area may cross the seam at the back, with u below 0 or
    // above 1. From -0.15 to 0.15 on 128 pixels x runs from -19 to 18; adding the width before the
    // second remainder turns -19 into column 109.
    for (int x = px(image, u0); x < px(image, u1); ++x) {
        const int wrapped = ((x % image.width) + image.width) % image.width;
        image.fillRect(wrapped, py(image, v0), wrapped + 1, py(image, v1), colour);
    }
}

void ellipse(Image& image, float u, float v, float ru, float rv, std::uint32_t colour) {
    image.fillEllipse(u * image.width, v * image.height, ru * image.width, rv * image.height,
                      colour);
}

}  // namespace

// Tones outside 1 and 2 fall back to the light one, here and in skinColour. The two switches have
// to stay in step, or a texture's name and its colour would disagree.
std::string_view skinToneName(int tone) {
    switch (tone) {
        case 1:
            return "med";
        case 2:
            return "drk";
        default:
            return "lgt";
    }
}

std::uint32_t skinColour(int tone) {
    switch (tone) {
        case 1:
            return 0xC68B5E;
        case 2:
            return 0x7B4A2D;
        default:
            return 0xF2C9A6;
    }
}

Image paintHead(const HeadLook& look, int tone) {
    namespace L = HeadLayout;
    const std::uint32_t skin = skinColour(tone);
    Image image(128, 128, skin);
    // Shadow under the jaw and on the neck.
    band(image, L::kChin + 0.02f, 1.0f, shade(skin, 0.88f));
    // Ears at the sides.
    for (float u : {0.25f, 0.75f})
        ellipse(image, u, 0.37f, 0.025f, 0.06f, shade(skin, 0.9f));

    switch (look.style) {
        case HairStyle::Bald:
            break;
        case HairStyle::Cap:
            // The hair under the cap starts at u 0.78, just behind the ears, which reach from
            // 0.725 to 0.775, so they stay visible. The wider hair of the other styles covers
            // them.
            band(image, 0.0f, L::kHairline + 0.02f, look.hair);
            patch(image, 0.4f, 0.6f, L::kHairline, L::kHairline + 0.05f, shade(look.hair, 0.7f));
            patch(image, 0.78f, 1.22f, L::kHairline, 0.45f, 0x2A2018);
            break;
        case HairStyle::Short:
            band(image, 0.0f, L::kHairline, look.hair);
            patch(image, 0.7f, 1.3f, L::kHairline, 0.45f, look.hair);
            patch(image, 0.26f, 0.3f, L::kHairline, 0.33f, look.hair);
            patch(image, 0.7f, 0.74f, L::kHairline, 0.33f, look.hair);
            break;
        case HairStyle::Long:
        case HairStyle::Bob:
        case HairStyle::Ponytail: {
            // How far down the hair hangs at the back and sides: 0.95 runs over most of the neck,
            // while 0.6 and 0.5 end above the chin line at 0.64.
            const float bottom = look.style == HairStyle::Long
                                     ? 0.95f
                                     : (look.style == HairStyle::Bob ? 0.6f : 0.5f);
            band(image, 0.0f, L::kHairline, look.hair);
            patch(image, 0.66f, 1.34f, L::kHairline, bottom, look.hair);
            // A fringe across the forehead, parted in the middle.
            patch(image, 0.34f, 0.49f, L::kHairline, L::kHairline + 0.07f, look.hair);
            // The halves stop at 0.49 and start again at 0.51, which leaves a parting two pixels
            // wide, columns 63 and 64.
            patch(image, 0.51f, 0.66f, L::kHairline, L::kHairline + 0.07f, look.hair);
            if (look.style == HairStyle::Ponytail)
                ellipse(image, 0.0f, 0.35f, 0.05f, 0.08f, shade(look.hair, 0.8f));
            break;
        }
    }

    // Painted before the nose and mouth, because the first patch covers v 0.46 to 0.67 and would
    // otherwise hide the lips at 0.52.
    if (look.beard) {
        patch(image, 0.36f, 0.64f, L::kMouth - 0.06f, L::kChin + 0.03f, look.hair);
        patch(image, 0.28f, 0.36f, L::kEyes + 0.06f, L::kChin, look.hair);
        patch(image, 0.64f, 0.72f, L::kEyes + 0.06f, L::kChin, look.hair);
    }

    // Eyes: whites, irises, pupils; brows above.
    for (float side : {-1.0f, 1.0f}) {
        // The eyes lie at u 0.442 and 0.558. White, iris and pupil go from large to small, each
        // leaving a rim of the one before.
        const float u = 0.5f + side * L::kEyeOffset;
        ellipse(image, u, L::kEyes, 0.028f, 0.016f, kWhite);
        ellipse(image, u, L::kEyes, 0.012f, 0.014f, look.eyes);
        ellipse(image, u, L::kEyes, 0.005f, 0.006f, kDark);
        const std::uint32_t brow =
            look.style == HairStyle::Bald && !look.beard ? shade(skin, 0.55f) : look.hair;
        patch(image, u - 0.03f, u + 0.03f, L::kBrows - 0.008f, L::kBrows + 0.008f, brow);
        // The flag stands for make-up as a whole: besides the lips it adds this lash line, one
        // pixel row high, and the lighter cheeks further down.
        if (look.lipstick)
            patch(image, u - 0.032f, u + 0.03f, L::kEyes - 0.02f, L::kEyes - 0.014f, kDark);
    }
    // Nose shadow and mouth.
    ellipse(image, 0.5f, L::kNose, 0.016f, 0.03f, shade(skin, 0.8f));
    ellipse(image, 0.5f, L::kNose + 0.025f, 0.024f, 0.01f, shade(skin, 0.7f));
    const std::uint32_t lips = look.lipstick ? 0xB02838 : shade(skin, 0.7f);
    ellipse(image, 0.5f, L::kMouth, 0.045f, 0.014f, lips);
    patch(image, 0.46f, 0.54f, L::kMouth - 0.002f, L::kMouth + 0.004f, shade(lips, 0.6f));
    if (look.lipstick) {
        for (float side : {-1.0f, 1.0f})
            ellipse(image, 0.5f + side * 0.085f, L::kNose + 0.02f, 0.025f, 0.025f,
                    shade(skin, 1.06f));
    }
    return image;
}

Image paintBody(const Outfit& outfit, int tone) {
    namespace L = BodyLayout;
    const std::uint32_t skin = skinColour(tone);
    Image image(128, 128, outfit.top);
    // Torso: skin at the neck, a collar opening in front, the top, belt and trousers or skirt.
    band(image, L::kTorsoTop, 0.03f, skin);
    // Builds a V from overlapping strips: the half width shrinks from 0.06 in the first row to
    // 0.0075 in the last, and each strip is 0.006 high at a step of 0.005, so no cloth shows
    // between them.
    for (int row = 0; row < 8; ++row) {
        const float v = 0.03f + 0.005f * static_cast<float>(row);
        const float half = 0.06f * (1.0f - static_cast<float>(row) / 8.0f);
        patch(image, 0.5f - half, 0.5f + half, v, v + 0.006f, skin);
    }
    patch(image, 0.0f, 1.0f, 0.03f, 0.04f, shade(outfit.top, 0.75f));
    if (outfit.stripes) {
        // Stopping 0.02 above the waist keeps the stripes clear of the belt: they start at 0.08,
        // 0.125, 0.17, 0.215 and 0.26.
        for (float v = 0.08f; v < L::kWaist - 0.02f; v += 0.045f)
            band(image, v, v + 0.018f, outfit.accent);
    }
    if (outfit.buttons) {
        // Comes after the stripes so that the button strip runs over them. The buttons sit at v
        // 0.1, 0.15, 0.2 and 0.25.
        patch(image, 0.495f, 0.505f, 0.07f, L::kWaist, shade(outfit.top, 0.8f));
        for (float v = 0.1f; v < L::kWaist - 0.02f; v += 0.05f)
            ellipse(image, 0.5f, v, 0.01f, 0.01f, outfit.accent);
        patch(image, 0.38f, 0.45f, 0.1f, 0.15f, shade(outfit.top, 0.85f));
    }
    if (outfit.skirt) {
        band(image, L::kWaist, L::kTorsoBottom, outfit.bottom);
    } else {
        band(image, L::kWaist - 0.012f, L::kWaist + 0.012f, 0x2A2018);
        patch(image, 0.48f, 0.52f, L::kWaist - 0.012f, L::kWaist + 0.012f, 0xC8A040);
        band(image, L::kWaist + 0.012f, L::kTorsoBottom, outfit.bottom);
    }

    // Arms: sleeve, then skin down to the wrist.
    const float armLength = L::kArmsBottom - L::kTorsoBottom;
    // Fraction of the arm that is covered. The arm band is 0.2 high, so short sleeves end at v
    // 0.46 and long ones at 0.59, just before the wrist.
    const float sleeve = outfit.longSleeves ? 0.95f : 0.3f;
    band(image, L::kTorsoBottom, L::kTorsoBottom + armLength * sleeve, outfit.top);
    band(image, L::kTorsoBottom + armLength * sleeve, L::kArmsBottom, skin);
    band(image, L::kTorsoBottom + armLength * sleeve - 0.01f, L::kTorsoBottom + armLength * sleeve,
         shade(outfit.top, 0.75f));

    // Legs: trousers with a crease in front, or a skirt to the knee and bare legs.
    const float legLength = L::kLegsBottom - L::kArmsBottom;
    if (outfit.skirt) {
        // The hem ends slightly above the knee: 0.6 + 0.3 * 0.43 = 0.729, with the knee at 0.744.
        const float hem = L::kArmsBottom + legLength * (L::kKnee - 0.05f);
        band(image, L::kArmsBottom, hem, outfit.bottom);
        band(image, hem - 0.01f, hem, outfit.accent);
        band(image, hem, L::kLegsBottom, shade(skin, 0.95f));
    } else {
        band(image, L::kArmsBottom, L::kLegsBottom, outfit.bottom);
        patch(image, 0.495f, 0.505f, L::kArmsBottom, L::kLegsBottom, shade(outfit.bottom, 0.75f));
    }
    // Shoes with darker soles (u 0 and 1 are underneath).
    band(image, L::kLegsBottom, L::kFeetBottom, outfit.shoes);
    patch(image, -0.15f, 0.15f, L::kLegsBottom, L::kFeetBottom, shade(outfit.shoes, 0.5f));
    return image;
}

Image paintHand(int tone, int side) {
    const std::uint32_t skin = skinColour(tone);
    Image image(32, 32, skin);
    // The palm faces the thigh; the back of the hand faces out (u 0 on the left, 0.5 on the
    // right). Lines between the fingers and nails at their tips on the back.
    const float back = side == 0 ? 0.0f : 0.5f;
    // Half a turn from the back of the hand. For the right hand this is 1.0, so the palm patch
    // runs past the edge and relies on the wrapping in patch.
    const float palm = back + 0.5f;
    patch(image, palm - 0.15f, palm + 0.15f, 0.25f, 0.55f, shade(skin, 1.08f));
    for (float u : {-0.12f, -0.04f, 0.04f, 0.12f})
        patch(image, back + u, back + u + 0.02f, 0.62f, 0.98f, shade(skin, 0.8f));
    for (float u : {-0.16f, -0.08f, 0.0f, 0.08f})
        patch(image, back + u + 0.02f, back + u + 0.06f, 0.88f, 0.97f, shade(skin, 1.2f));
    patch(image, back - 0.2f, back + 0.2f, 0.58f, 0.6f, shade(skin, 0.88f));
    return image;
}

Image paintBall() {
    Image image(64, 32, 0xF0F0F0);
    const std::uint32_t colours[] = {0xD03030, 0xF0C020, 0x3060D0, 0x30A050};
    for (int k = 0; k < 4; ++k)
        image.fillRect(k * 16, 0, k * 16 + 8, 32, colours[k]);
    // Covers the ends of the coloured stripes, so the ball has a plain cap at the top and the
    // bottom.
    image.fillRect(0, 0, 64, 3, 0xF0F0F0);
    image.fillRect(0, 29, 64, 32, 0xF0F0F0);
    return image;
}

Image paintHat() {
    Image image(32, 32, 0x3A3028);
    image.fillRect(0, 17, 32, 20, 0x902020);  // the band above the brim
    image.fillRect(0, 0, 32, 2, 0x2A2018);
    return image;
}

}  // namespace kinemor
