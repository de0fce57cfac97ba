#pragma once

// A position or velocity in the arena, in game units; passed and returned by value.
struct Vector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend bool operator==(const Vector&, const Vector&) = default;
};
