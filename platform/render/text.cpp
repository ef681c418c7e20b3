/*
 * Registers the text's own fields for reflection under names equal to the members, so renaming a
 * member means deciding whether its registered string changes too.
 */
#include "platform/render/text.h"

namespace sm {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field<&Text::text>("text");
  t.Field<&Text::fontSize>("fontSize");
  t.Field<&Text::alignment>("alignment");
  t.Field<&Text::bold>("bold");
  t.Field<&Text::outlineColor>("outlineColor");
  t.Field<&Text::outlineWidth>("outlineWidth");
  t.Field<&Text::lineSpacing>("lineSpacing");
  t.Field<&Text::characterSpacing>("characterSpacing");
  t.Field<&Text::wordWrap>("wordWrap");
}

}  // namespace sm
