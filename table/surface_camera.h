// How a table's 3D view is turned and zoomed, and the pointer state of a turn
// in progress: the part of the view that outlives a paint.
#pragma once

#include <cstdint>

namespace korvanel {

// The view a table opens with and returns to on a reset, in degrees: a quarter
// turn short of looking along the rows, from 30 degrees above the floor.
constexpr float kDefaultYaw = -35.0f;
constexpr float kDefaultPitch = 30.0f;
// Pitch runs from a side view (0) to a top view (90); a turn never goes past
// either, so the floor can never be seen from below.
constexpr float kSidePitch = 0.0f;
constexpr float kTopPitch = 90.0f;
// Zoom factors beyond these show a dot or a few quadrilaterals only.
constexpr float kMinZoom = 0.25f;
constexpr float kMaxZoom = 8.0f;

struct SurfaceCamera {
  float yaw = kDefaultYaw;      // degrees about the value axis, -180 to 180
  float pitch = kDefaultPitch;  // degrees above the floor, kSidePitch to kTopPitch
  float zoom = 1.0f;            // 1 fits the whole box in the window at any yaw

  // The left button's press point while it is held (pressX -1: not held), the
  // pointer's last point, and whether the press has become a turn.
  int32_t pressX = -1, pressY = -1;
  int32_t lastX = 0, lastY = 0;
  bool turning = false;
  bool pressCtrl = false;
};

}  // namespace korvanel
