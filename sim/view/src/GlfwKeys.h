#pragma once

namespace sim {

// The host's name of the GLFW key or mouse button code ("Zero" for GLFW_KEY_0, "NumPadOne"
// for GLFW_KEY_KP_1, "LeftMouseButton" for GLFW_MOUSE_BUTTON_LEFT); null for a code the host
// has no name for. The returned text is static.
const char* hostKeyName(int glfwKey);
const char* hostMouseButtonName(int glfwButton);

}  // namespace sim
