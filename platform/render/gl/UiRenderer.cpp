/*
 * Lays out the frame's canvases as one list of textured triangles and draws it with a call per run
 * of equal textures. The order is beginFrame(), addCanvas() for each canvas, build(), then draw();
 * describe() hashes what build() left. build() walks the object trees, and addImage and addText
 * turn what they find into quads for addQuad, which fills vertices_ and runs_. Canvases are held
 * as bare pointers, so they must live until build() is done.
 */
#include "platform/render/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/common.hpp>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

constexpr int kVertexFloats = 8;      // position, texture coordinate, colour
constexpr float kOutlineWidth = 2.f;  // canvas units

// Turns screen pixels into clip space: on a screen 800 wide, x = 200 gives 200 / 800 * 2 - 1 =
// -0.5. Depth is 0 throughout, so drawing order alone decides what covers what.
const char* kUiVertex = R"(layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screenSize;
out vec2 textureUv;
out vec4 tint;
void main() {
    textureUv = uv;
    tint = color;
    gl_Position = vec4(position / screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(in vec2 textureUv;
in vec4 tint;
uniform sampler2D picture;
out vec4 fragment;
void main() {
    fragment = texture(picture, textureUv) * tint;
}
)";

template <class T>
const T* enabledOn(const SceneObject& object) {
    const T* component = object.getComponent<T>();
    return component && component->enabled() ? component : nullptr;
}

// A sprite stretched unevenly (a rounded panel over the screen, a button wider than its
// picture) keeps its corners: the outer quarter of its smaller side is its border, drawn at the
// canvas's scale, and only the rest stretches. One drawn in its own proportions scales whole.
bool isStretchedUnevenly(const Sprite& sprite, const ScreenRect& rect) {
    // These sizes are divided by below; a sprite or rectangle without them is simply drawn whole.
    if (sprite.width <= 0 || sprite.height <= 0 || rect.size().y <= 0.f) return false;
    const float spriteAspect = static_cast<float>(sprite.width) / static_cast<float>(sprite.height);
    const float rectAspect = rect.size().x / rect.size().y;
    // A square sprite in a 300 by 100 rectangle gives 3 / 1 - 1 = 2 and is sliced; in 105 by 100
    // it gives 0.05 and scales whole.
    return std::abs(rectAspect / spriteAspect - 1.f) > 0.1f;
}

}  // namespace

UiRenderer::~UiRenderer() {
    if (!vertexArray_) return;  // never initialised: no GL to release
    gl::DeleteBuffers(1, &vertexBuffer_);
    gl::DeleteVertexArrays(1, &vertexArray_);
}

bool UiRenderer::initialise(std::string& error) {
    // The steps that can fail come before any buffer is made, so after a failure vertexArray_ is
    // still 0 and the destructor returns at once.
    if (!program_.build(kUiVertex, kUiFragment, error) || !texts_.initialise(error)) return false;
    sprites_.initialise();
    gl::GenVertexArrays(1, &vertexArray_);
    gl::BindVertexArray(vertexArray_);
    gl::GenBuffers(1, &vertexBuffer_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // A vertex array records the buffer bound when an attribute is set, so vertexBuffer_ has to be
    // bound by now.
    gl::floatAttribute(0, 2, kVertexFloats, 0);
    gl::floatAttribute(1, 2, kVertexFloats, 2);
    gl::floatAttribute(2, 4, kVertexFloats, 4);
    gl::BindVertexArray(0);
    return true;
}

void UiRenderer::beginFrame() {
    // clear() keeps the storage, so a frame no larger than earlier ones allocates nothing here.
    canvases_.clear();
    vertices_.clear();
    runs_.clear();
}

void UiRenderer::addCanvas(const Canvas& canvas) {
    canvases_.push_back(&canvas);
}

void UiRenderer::build() {
    // By sortingOrder, scene order kept among equals; an insertion sort, as a frame's few
    // canvases need no sorting buffer.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        // The strict comparison keeps equals in place: orders 5, 2 (a), 2 (b) become 2 (a), 2 (b),
        // 5.
        for (std::size_t j = i;
             j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    }
    for (const Canvas* canvas : canvases_)
        addTree(canvas->object(), canvas->scaleFactor());
    // Only now has each shown text been asked for; any earlier, this would free labels the runs
    // are about to use.
    texts_.endFrame();
}

void UiRenderer::describe(Hash& frame) const {
    // A run's firstVertex is left out: runs follow one another without gaps, so it is the sum of
    // the counts before it.
    frame.add(vertices_);
    frame.add(runs_.size());
    for (const Run& run : runs_) {
        frame.add(run.texture);
        frame.add(run.vertexCount);
    }
    // A texture freed and made again may come back under the same name with other pixels.
    frame.add(texturesMade());
}

void UiRenderer::draw(glm::vec2 size) {
    if (runs_.empty()) return;
    program_.use();
    gl::Uniform2f(program_.uniform("screenSize"), size.x, size.y);
    gl::Uniform1i(program_.uniform("picture"), 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindVertexArray(vertexArray_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The whole storage is replaced, so the driver need not wait for an earlier draw that still
    // reads the old one.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                   vertices_.data(), GL_STREAM_DRAW);
    for (const Run& run : runs_) {
        gl::BindTexture(GL_TEXTURE_2D, run.texture);
        gl::DrawArrays(GL_TRIANGLES, run.firstVertex, run.vertexCount);
    }
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
}

void UiRenderer::addTree(const SceneObject& object, float scale) {
    // An inactive object takes its whole subtree with it, while one without a RectTransform shows
    // nothing itself but still has its children walked.
    if (object.isDestroyed() || !object.activeInHierarchy()) return;
    if (const auto* rect = object.getComponent<RectTransform>()) {
        const ScreenRect area = rect->screenRect();
        // The image goes in before the text, so a label on the same object lies on top of its
        // picture.
        if (const auto* image = enabledOn<Image>(object)) addImage(*image, area, scale);
        if (const auto* text = enabledOn<Text>(object)) addText(*text, area, scale);
    }
    for (const auto& child : object.children())
        addTree(*child, scale);
}

void UiRenderer::addSliced(GLuint texture, const Sprite& sprite, const ScreenRect& rect,
                           float scale, const Color& color) {
    // A 64 by 32 sprite has a border of 32 / 4 = 8 texels, which is 8 / 64 = 0.125 of its width
    // and 8 / 32 = 0.25 of its height.
    const float sourceBorder = static_cast<float>(std::min(sprite.width, sprite.height)) / 4.f;
    const glm::vec2 uvBorder{sourceBorder / static_cast<float>(sprite.width),
                             sourceBorder / static_cast<float>(sprite.height)};
    const float border =
        std::min(sourceBorder * scale, std::min(rect.size().x, rect.size().y) / 2.f);
    const float xs[4] = {rect.min.x, rect.min.x + border, rect.max.x - border, rect.max.x};
    // From top to bottom, to go with vs, which counts from the picture's top row. The rectangle's
    // half-side limit on the border keeps these in order: a border of 16 in a rectangle 20 high
    // becomes 10, and the middle row has no height.
    const float ys[4] = {rect.max.y, rect.max.y - border, rect.min.y + border, rect.min.y};
    const float us[4] = {0.f, uvBorder.x, 1.f - uvBorder.x, 1.f};
    const float vs[4] = {0.f, uvBorder.y, 1.f - uvBorder.y, 1.f};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The lower edge of a piece is the next entry of ys, hence row + 1 in its minimum
            // corner.
            const ScreenRect piece{{xs[column], ys[row + 1]}, {xs[column + 1], ys[row]}};
            addQuad(texture, piece, {us[column], vs[row]}, {us[column + 1], vs[row + 1]}, color);
        }
    }
}

void UiRenderer::addImage(const Image& image, const ScreenRect& rect, float scale) {
    const Color color = image.shownColor();
    if (color.a <= 0.f || image.fillAmount() <= 0.f) return;
    const GLuint texture = sprites_.of(image.sprite);
    // An image still filling is not sliced, even in an uneven rectangle: the cut below works on
    // the picture as a whole.
    if (image.sprite && image.fillAmount() >= 1.f && isStretchedUnevenly(*image.sprite, rect)) {
        addSliced(texture, *image.sprite, rect, scale, color);
        return;
    }
    // A fill cuts the picture from the left, as a bar or a countdown fills.
    ScreenRect filled = rect;
    // Position and texture are cut by the same share, so the picture is not squeezed: at 0.25, a
    // rectangle from 40 to 240 ends at 90 and shows the left quarter.
    filled.max.x = rect.min.x + rect.size().x * image.fillAmount();
    addQuad(texture, filled, {0.f, 0.f}, {image.fillAmount(), 1.f}, color);
}

void UiRenderer::addText(const Text& text, const ScreenRect& rect, float scale) {
    const Color color = text.shownColor();
    if (text.text.empty() || color.a <= 0.f) return;
    // Whole pixels, as the label cache compares sizes exactly: a size of 18 at scale 1.5 asks for
    // 27.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    const int wrapWidth = std::max(1, static_cast<int>(rect.size().x));
    const TextTextures::Label label = texts_.of(text, pixelSize, wrapWidth);
    if (!label.texture) return;
    // Centred; a label taller or wider than its rectangle shrinks to fit rather than spill.
    const glm::vec2 room = glm::max(rect.size(), glm::vec2(1.f));
    // A 300 by 40 label in 150 by 60 takes min(1, 0.5, 1.5) = 0.5 and is shown 150 by 20. Room of
    // at least one pixel keeps the factor above zero.
    const float fit = std::min({1.f, room.x / label.size.x, room.y / label.size.y});
    const glm::vec2 shown = glm::floor(label.size * fit);
    // Rounded down to whole pixels, so that a label shown at its own size has its texels on the
    // screen's pixels and stays sharp.
    const glm::vec2 low = glm::floor(rect.center() - shown * 0.5f);
    if (text.outline.a > 0.f) {
        // The label again in the outline's colour under it, shifted round it in eight steps.
        const float width = std::max(1.f, std::round(kOutlineWidth * scale));
        Color rim = text.outline;
        // The rim fades with the text, or it would stay behind when the text's colour turns
        // transparent.
        rim.a *= color.a;
        for (const glm::vec2 step :
             {glm::vec2{-1, -1}, glm::vec2{0, -1}, glm::vec2{1, -1}, glm::vec2{-1, 0},
              glm::vec2{1, 0}, glm::vec2{-1, 1}, glm::vec2{0, 1}, glm::vec2{1, 1}}) {
            const glm::vec2 at = low + step * width;
            // The rim uses the label's own texture, so the nine quads of an outlined text fall
            // into one run.
            addQuad(label.texture, {at, at + shown}, {0.f, 0.f}, {1.f, 1.f}, rim);
        }
    }
    addQuad(label.texture, {low, low + shown}, {0.f, 0.f}, {1.f, 1.f}, color);
}

void UiRenderer::addQuad(GLuint texture, const ScreenRect& rect, glm::vec2 uvMin, glm::vec2 uvMax,
                         const Color& color) {
    // Taken before the corners go in: the index of the quad's first vertex, which a new run starts
    // from.
    const int first = static_cast<int>(vertices_.size() / kVertexFloats);
    // Texture rows run from the top of the picture, screen y from the bottom.
    const float corners[6][4] = {
        {rect.min.x, rect.min.y, uvMin.x, uvMax.y}, {rect.max.x, rect.min.y, uvMax.x, uvMax.y},
        {rect.max.x, rect.max.y, uvMax.x, uvMin.y}, {rect.min.x, rect.min.y, uvMin.x, uvMax.y},
        {rect.max.x, rect.max.y, uvMax.x, uvMin.y}, {rect.min.x, rect.max.y, uvMin.x, uvMin.y},
    };
    for (const auto& corner : corners)
        vertices_.insert(vertices_.end(), {corner[0], corner[1], corner[2], corner[3], color.r,
                                           color.g, color.b, color.a});
    // Only the last run may grow. Joining an earlier one on the same texture would draw this quad
    // before those that came between, which it should cover.
    if (!runs_.empty() && runs_.back().texture == texture) {
        runs_.back().vertexCount += 6;
        return;
    }
    runs_.push_back({texture, first, 6});
}

}  // namespace engine
