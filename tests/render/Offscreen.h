#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/render/Screen.h"
#include "platform/render/gl/Renderer.h"
#include "platform/window/Window.h"

namespace engine::testing {

// An offscreen window of `api` (Mesa's, no display needed) and the renderer on it, for a screen
// of `width` x `height`.
inline void openOffscreen(Window& window, Renderer& renderer, Window::Api api, int width,
                          int height) {
    Screen::setSize(width, height);
    std::string error;
    ASSERT_TRUE(window.open(Window::Kind::Offscreen, "test", width, height, error, api)) << error;
    ASSERT_TRUE(renderer.initialise(&Window::glProc, error)) << error;
}

}  // namespace engine::testing
