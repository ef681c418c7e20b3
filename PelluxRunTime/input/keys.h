#pragma once
/// KeyDown, KeyHold, KeyUp: seven keyboard keys, asked for the frame they go down, every frame they are held, and
/// the frame they are released. Stateless; they read the current world's input.
#include "platform/input/key_code.h"

namespace sm {

/// True on the frame the key goes down.
class KeyDown {
 public:
  KeyDown() = delete;
  [[nodiscard]] static bool Enter();  ///< Return (13)
  [[nodiscard]] static bool Esc();    ///< Escape (27)
  [[nodiscard]] static bool Space();  ///< Space bar (32)
  [[nodiscard]] static bool Left();   ///< Left arrow (276)
  [[nodiscard]] static bool Right();  ///< Right arrow (275)
  [[nodiscard]] static bool Up();     ///< Up arrow (273)
  [[nodiscard]] static bool Down();   ///< Down arrow (274)
};

/// True on every frame while the key is held (the frame it goes down included).
class KeyHold {
 public:
  KeyHold() = delete;
  [[nodiscard]] static bool Enter();
  [[nodiscard]] static bool Esc();
  [[nodiscard]] static bool Space();
  [[nodiscard]] static bool Left();
  [[nodiscard]] static bool Right();
  [[nodiscard]] static bool Up();
  [[nodiscard]] static bool Down();
};

/// True on the frame the key is released.
class KeyUp {
 public:
  KeyUp() = delete;
  [[nodiscard]] static bool Enter();
  [[nodiscard]] static bool Esc();
  [[nodiscard]] static bool Space();
  [[nodiscard]] static bool Left();
  [[nodiscard]] static bool Right();
  [[nodiscard]] static bool Up();
  [[nodiscard]] static bool Down();
};

}  // namespace sm
