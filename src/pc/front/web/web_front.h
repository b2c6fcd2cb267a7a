// The browser front-end (web_front.cpp).
#pragma once
#include <memory>

#include "pc/front.h"

namespace pc {

// The canvas of the page; nullptr where the module runs without one.
std::unique_ptr<Front> createWebFront();

}  // namespace pc
