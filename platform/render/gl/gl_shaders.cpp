/*
 * Holds the GLSL text of five programs, each one string with its vertex stage under VERTEX and its
 * fragment stage under FRAGMENT. No string has a #version line, so that line and the stage macro
 * must be put in front when a stage is compiled. SDF, TEXT and PARTICLE read the streamed vertex
 * layout (position at 0, two local floats at 1, colour at 2), LIT reads mesh vertices with a
 * normal, and BACKGROUND reads no attributes. Colour leaves every fragment stage with its rgb not
 * multiplied by alpha, so blending has to apply the alpha.
 */
#include "platform/render/gl/gl_shaders.h"

namespace sm::gl::shaders {

// Back faces flip their normal, so both sides of a thin surface are lit. The key light wraps past
// the horizon: (ndl + 0.4) / 1.4 still gives about 0.29 at ndl = 0 and reaches zero only at -0.4.
// uSmooth both tightens the sharp highlight (exponent 16 to 160) and scales both lobes, so 0
// leaves no highlight. Unlit surfaces return before any of this, keeping only base, emission and
// alpha. Glass gains opacity at grazing angles and in highlights: alpha 0.2 with fres = 1 and no
// highlight becomes 0.7.
const char* const LIT = R"GLSL(
#ifdef VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
#endif
#ifdef FRAGMENT
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmooth;
uniform float uRim;
uniform vec3 uLightDir;    // the direction the light travels
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCamPos;
uniform int uGlass;
uniform int uUnlit;
uniform sampler2D uBaseMap;  // white when the material has no image
uniform vec4 uMapST;         // texture scale (xy) and offset (zw)
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCamPos - vWorld);
  vec3 l = -normalize(uLightDir);
  vec4 tex = texture(uBaseMap, vUv * uMapST.xy + uMapST.zw);
  vec3 base = uColor.rgb * tex.rgb;
  float alpha = uColor.a * tex.a;
  if (uUnlit == 1) {
    fragColor = vec4(base + uEmission, alpha);
    return;
  }
  float ndl = dot(n, l);
  float wrap = clamp((ndl + 0.4) / 1.4, 0.0, 1.0);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 col = base * (ambient + uLightColor * wrap * 0.55);
  vec3 h = normalize(l + v);
  float ndh = max(dot(n, h), 0.0);
  float sharp = pow(ndh, mix(16.0, 160.0, uSmooth)) * uSmooth * 1.1;
  float broad = pow(ndh, 12.0) * 0.18 * uSmooth;
  float fres = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
  col += uLightColor * (sharp + broad);
  col += fres * uRim * mix(vec3(1.0), base, 0.35) * 0.55;
  col += uEmission;
  float a = alpha;
  if (uGlass == 1) a = clamp(a + fres * 0.5 + sharp * 0.6, 0.0, 1.0);
  fragColor = vec4(col, a);
}
#endif
)GLSL";

// Needs a draw of three vertices and no buffers: gl_VertexID 0, 1, 2 gives p = (0,0), (2,0),
// (0,2), hence clip corners (-1,-1), (3,-1), (-1,3), one triangle that covers the screen with vUv
// running 0 to 1 over the visible part. uAspect scales only the glow's x distance, which keeps the
// glow round in a wide window. The corner darkening peaks at 8%, since dot(e, e) is 0.5 there.
// Alpha is written as 1 whatever uTop and uBottom hold.
const char* const BACKGROUND = R"GLSL(
#ifdef VERTEX
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 vUv;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uAspect;
out vec4 fragColor;
void main() {
  vec3 c = mix(uBottom.rgb, uTop.rgb, smoothstep(0.0, 1.0, vUv.y));
  // A soft glow high in the middle and a faint darkening towards the corners keep the flat gradient alive.
  vec2 d = vec2((vUv.x - 0.5) * uAspect, vUv.y - 0.78);
  c += vec3(0.05) * exp(-dot(d, d) * 5.0);
  vec2 e = vUv - 0.5;
  c *= 1.0 - 0.08 * dot(e, e) * 2.0;
  fragColor = vec4(c, 1.0);
}
#endif
)GLSL";

// Each branch finds a distance d that is negative inside, and Cover turns it into an edge about
// one pixel wide. vLocal must therefore use the units of the sizes in uP0, except for the blob,
// whose quad spans -1 to 1. max() intersects shapes, which is how arcs and dashes cut a ring or
// line. A ring of radius 10 and thickness 2 at r = 10.5 has d = 0.5 - 1 = -0.5, so it is covered.
// The 1e-4 floors avoid a zero period or divisor. Blob and UI image write their own colour and
// return; the image's outline lies inside its edge, and its fill mask discards pixels without
// smoothing.
const char* const SDF = R"GLSL(
#ifdef VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec4 vColor;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 vLocal;
in vec4 vColor;
uniform int uKind;      // 0 disc/ring, 1 rectangle, 2 line, 3 blob shadow, 4 UI image
uniform vec4 uColor;
uniform vec4 uColor2;
uniform vec4 uColor3;
uniform vec4 uP0;
uniform vec4 uP1;
uniform vec4 uP2;
out vec4 fragColor;
const float TAU = 6.28318530718;

float RoundBox(vec2 p, vec2 h, float r) {
  r = min(r, min(h.x, h.y));
  vec2 q = abs(p) - h + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
// Distance (in `period` units) outside the dash [0, size] of a repeating pattern; negative inside.
float Dash(float s, float size, float period) {
  float u = mod(s, period);
  return u < size ? -min(u, size - u) : min(u - size, period - u);
}
float Cover(float d) {
  float w = max(fwidth(d), 1e-5);
  return clamp(0.5 - d / w, 0.0, 1.0);
}

void main() {
  vec2 p = vLocal;
  vec4 col = uColor * vColor;
  float d = 0.0;
  if (uKind == 0) {
    // uP0: radius, thickness, start angle, end angle. uP1: dashed, dash size, spacing, offset. uP2.x: ring
    float r = length(p);
    float radius = uP0.x;
    d = uP2.x > 0.5 ? abs(r - radius) - uP0.y * 0.5 : r - radius;
    float span = clamp(uP0.w - uP0.z, 0.0, TAU);
    float t = mod(atan(p.y, p.x) - uP0.z, TAU);
    if (span < TAU - 1e-4) {
      float outside = t > span ? min(t - span, TAU - t) : -min(t, span - t);
      d = max(d, outside * max(r, 1e-4));
    }
    if (uP1.x > 0.5 && uP2.x > 0.5) {
      float period = max(uP1.y + uP1.z, 1e-4);
      float s = t * radius - uP1.w * period;
      d = max(d, Dash(s, uP1.y, period));
    }
  } else if (uKind == 1) {
    // uP0: half width, half height, corner radius, border thickness. uP1: border, use fill, fill angle (rad)
    d = RoundBox(p, uP0.xy, uP0.z);
    if (uP1.x > 0.5) d = abs(d + uP0.w * 0.5) - uP0.w * 0.5;
    if (uP1.y > 0.5) {
      vec2 dir = vec2(cos(uP1.z), sin(uP1.z));
      float ext = abs(dir.x) * uP0.x + abs(dir.y) * uP0.y;
      float f = clamp(dot(p, dir) / max(ext, 1e-4) * 0.5 + 0.5, 0.0, 1.0);
      col *= mix(uColor2, uColor3, f);
    }
  } else if (uKind == 2) {
    // p = (distance along, distance across). uP0: length, thickness, round caps.
    // uP1: dashed, dash size, spacing, offset.
    float len = uP0.x, h = uP0.y * 0.5;
    bool round = uP0.z > 0.5;
    float whole = round ? length(vec2(p.x - clamp(p.x, 0.0, len), p.y)) - h
                        : max(abs(p.x - len * 0.5) - len * 0.5, abs(p.y) - h);
    d = whole;
    if (uP1.x > 0.5) {
      float period = max(uP1.y + uP1.z, 1e-4);
      float s = p.x - uP1.w * period;
      float u = mod(s, period);
      float dash;
      if (round) {
        // The dash and the next one (whose cap may reach back into this period).
        float a = length(vec2(u - clamp(u, 0.0, uP1.y), p.y));
        float b = length(vec2(u - period - clamp(u - period, 0.0, uP1.y), p.y));
        dash = min(a, b) - h;
      } else {
        dash = max(Dash(s, uP1.y, period), abs(p.y) - h);
      }
      d = max(whole, dash);
    }
  } else if (uKind == 3) {
    // Soft blob: alpha falls off like a gaussian, reaching zero at the quad's rim (|p| = 1).
    float q = dot(p, p);
    float a = exp(-q * 2.4) * (1.0 - smoothstep(0.55, 1.0, sqrt(q)));
    fragColor = vec4(col.rgb, col.a * a);
    return;
  } else {
    // UI image. uP0: half width, half height, corner radius, outline width.
    // uP1: sprite, fill method, fill amount, fill origin. uP2: clockwise, blur.
    // uColor2: outline colour. uColor3: bottom gradient tint.
    int sprite = int(uP1.x + 0.5);
    vec2 h = uP0.xy;
    if (sprite == 2) {
      float m = min(h.x, h.y);
      d = (length(p / max(h, vec2(1e-4))) - 1.0) * m;
    } else {
      d = RoundBox(p, h, sprite == 1 ? uP0.z : 0.0);
    }
    // Fill mask.
    float fill = clamp(uP1.z, 0.0, 1.0);
    if (fill < 0.9999) {
      int method = int(uP1.y + 0.5), origin = int(uP1.w + 0.5);
      vec2 n = (p / max(h, vec2(1e-4))) * 0.5 + 0.5;  // 0..1 over the rect
      float f;
      if (method == 0) f = origin == 1 ? 1.0 - n.x : n.x;
      else if (method == 1) f = origin == 1 ? 1.0 - n.y : n.y;
      else {
        float start = origin == 0 ? 1.5707963 : (origin == 1 ? 0.0 : (origin == 2 ? -1.5707963 : 3.14159265));
        float a = atan(p.y, p.x);
        float t = uP2.x > 0.5 ? mod(start - a, TAU) : mod(a - start, TAU);
        f = t / TAU;
      }
      if (f > fill) discard;
    }
    float w = max(fwidth(d), 1e-5);
    float blur = max(uP2.y, w);
    float a = clamp(0.5 - d / blur, 0.0, 1.0);
    if (uP2.y > 0.0) a = 1.0 - smoothstep(-blur * 0.5, blur * 0.5, d);
    vec2 n = (p / max(h, vec2(1e-4))) * 0.5 + 0.5;
    col.rgb *= mix(uColor3.rgb, vec3(1.0), clamp(n.y, 0.0, 1.0));
    if (uP0.w > 0.0) {
      float inner = clamp(0.5 - (d + uP0.w) / w, 0.0, 1.0);
      col = mix(vec4(uColor2.rgb, uColor2.a * col.a), col, inner);
    }
    fragColor = vec4(col.rgb, col.a * a);
    return;
  }
  fragColor = vec4(col.rgb, col.a * Cover(d));
}
#endif
)GLSL";

// Atlas values rise towards the inside of a glyph, so the outline grows outwards by lowering the
// threshold: with uEdge 0.5 and uOutlineWidth 0.2 it fills the values from 0.3 to 0.5. The width
// must stay below uEdge, or texels of value 0 pass too and the whole quad shows. Edges follow
// fwidth, staying equally sharp at any text size. The vertex alpha fades fill and outline
// together, but uColor's alpha reaches only the fill, so a fade held in uColor must also be put
// into uOutline.
const char* const TEXT = R"GLSL(
#ifdef VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform vec4 uColor;
uniform vec4 uOutline;    // colour
uniform float uOutlineWidth;  // in atlas distance units (0..0.5)
uniform float uEdge;          // atlas value on the glyph outline
out vec4 fragColor;
void main() {
  float dist = texture(uAtlas, vUv).r;
  float w = max(fwidth(dist) * 0.7, 1e-4);
  vec4 fillC = uColor * vColor;
  float fill = smoothstep(uEdge - w, uEdge + w, dist);
  if (uOutlineWidth <= 0.0) {
    fragColor = vec4(fillC.rgb, fillC.a * fill);
    return;
  }
  float edge2 = uEdge - uOutlineWidth;
  float outer = smoothstep(edge2 - w, edge2 + w, dist);
  vec4 outC = vec4(uOutline.rgb, uOutline.a * vColor.a);
  vec4 c = mix(outC, fillC, fill);
  fragColor = vec4(c.rgb, c.a * outer);
}
#endif
)GLSL";

// Confetti is the flat vertex colour over the whole quad and ignores vUv. Droplets need vUv from
// -1 to 1 across the quad: alpha falls from full at radius 0.82 to zero at 1, in proportion to the
// dot and not to pixels, so large dots have visibly softer rims. The highlight adds up to 0.45 to
// each channel around (-0.35, 0.35), and sits at the upper left only while the quad's local axes
// point right and up on screen.
const char* const PARTICLE = R"GLSL(
#ifdef VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 vUv;
in vec4 vColor;
uniform int uMode;   // 0 round droplets, 1 confetti
out vec4 fragColor;
void main() {
  if (uMode == 1) {
    fragColor = vColor;
    return;
  }
  float r = length(vUv);
  float a = 1.0 - smoothstep(0.82, 1.0, r);
  // A little highlight towards the upper left makes the droplets read as glossy beads.
  float hl = 1.0 - smoothstep(0.0, 0.55, length(vUv - vec2(-0.35, 0.35)));
  vec3 c = vColor.rgb * (0.92 + 0.15 * (1.0 - r)) + vec3(0.45) * hl;
  fragColor = vec4(c, vColor.a * a);
}
#endif
)GLSL";

}  // namespace sm::gl::shaders
