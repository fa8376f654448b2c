/*
 * Keeps a texture for each UI text from frame to frame and frees those no longer shown. of() marks
 * the entry it hands out and endFrame() drops the unmarked ones and clears the marks, so
 * endFrame() must run once a frame, after the last of().
 */
#include "platform/render/gl/TextTextures.h"

#include "platform/core/Desktop.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

constexpr const char* kBundledFont = "fonts/DejaVuSans-Bold.ttf";

}  // namespace

TextTextures::TextTextures() = default;

TextTextures::~TextTextures() {
    for (auto& [text, entry] : entries_) {  // entries exist only once GL is loaded
        if (entry.label.texture) gl::DeleteTextures(1, &entry.label.texture);
    }
}

std::filesystem::path TextTextures::fontFile() {
    const Engine* engine = Engine::currentOrNull();
    if (engine) {
        const std::filesystem::path bundled = engine->contentDir() / kBundledFont;
        if (std::filesystem::exists(bundled)) return bundled;
    }
    return desktop::systemFont();
}

TextTextures::Label TextTextures::of(const Text& text, int pixelSize, int wrapWidth) {
    // A new entry has no words and zero sizes, so a text asked for at a positive size differs from
    // it and goes on to render().
    Entry& entry = entries_[&text];
    entry.usedThisFrame = true;
    if (entry.words == text.text && entry.pixelSize == pixelSize && entry.wrapWidth == wrapWidth)
        return entry.label;
    if (entry.label.texture) gl::DeleteTextures(1, &entry.label.texture);
    entry.words = text.text;
    entry.pixelSize = pixelSize;
    entry.wrapWidth = wrapWidth;
    entry.label = render(text.text, pixelSize, wrapWidth);
    return entry.label;
}

void TextTextures::endFrame() {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->second.usedThisFrame) {
            entry->second.usedThisFrame = false;
            ++entry;
            continue;
        }
        if (entry->second.label.texture) gl::DeleteTextures(1, &entry->second.label.texture);
        // erase() gives the next entry, so the loop steps on by itself only past entries it keeps.
        entry = entries_.erase(entry);
    }
}

}  // namespace engine
