/*
 * GLSL 3.30 source text for six vertex and fragment pairs: lit meshes, depth only, sky, round
 * sprites, ribbons and a textured rectangle. Within a pair, each varying the fragment stage reads
 * must keep the name and type the vertex stage gives it, and uniforms are likewise found by name,
 * so a rename has to be made on both sides. The mesh and depth stages read the position and the
 * four model matrix columns at the same locations, so one instance layout can feed both. Sky and
 * rectangle read no attributes: they build their corners from gl_VertexID, which has to start at
 * 0.
 */
#include "apps/window/Shaders.h"

namespace korveld::window::shaders {

// Per vertex: position, normal. Per instance: the model matrix (4 columns),
// the colour and the material values (pattern, texture offset, light level).
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vScale;
out vec4 vColor;
out vec4 vParams;
out vec4 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    mat3 m3 = mat3(model);
    vec3 scale = vec3(length(m3[0]), length(m3[1]), length(m3[2]));
    // A flat box has a zero axis; its normal keeps the unscaled direction.
    vec3 safe = max(scale, vec3(1e-4));
    vNormal = normalize(m3 * (aNormal / (safe * safe)));
    vLocal = aPosition * scale;
    vScale = scale;
    vColor = aColor;
    vParams = aParams;
    vShadow = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// The normal is turned towards the eye first because surface, shadowAt and localLight depend on
// it; surface then runs before the highlight, since it may change rough through its inout
// parameter. Lane markings take the scale as the size, which assumes a mesh one unit wide: a road
// 10 wide has halfWidth 5, edge lines centred 4.6 from the middle and a centre dash on 3 of every
// 6 metres; up to 5 wide it has none. Points outside the shadow map count as lit. uLightCount must
// not exceed 8, the array size. Fog comes last, covering glow too: 63% at uFogDistance.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vScale;
in vec4 vColor;
in vec4 vParams;
in vec4 vShadow;
uniform vec3 uEye;
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform float uFogDistance; // metres; 0: no fog
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uRoughness;
uniform float uMetallic;
uniform vec3 uEmissive;
uniform int uLightRole;     // 0 none, 1 headlight, 2 brake light, 3 lamp
// Headlights and lamps, nearest the eye first, chosen on the CPU each frame.
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, range in metres
uniform vec4 uLightDir[8];    // xyz where a cone points, w the cosine of its half angle (-1 all round)
uniform vec3 uLightColor[8];
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
// Two octaves: enough grain for asphalt and grass, and cheap on a software rasteriser.
float fbm(vec2 p) { return 0.6 * noise(p) + 0.4 * noise(p * 3.1); }

// The surface's own colour: the instance colour with its pattern drawn on.
vec3 surface(vec3 base, int pattern, vec3 n, float dist, inout float rough) {
    vec2 top = vWorld.xz + vParams.yz;
    bool up = n.y > 0.5;
    bool wall = abs(n.y) < 0.5;
    vec2 face = vec2(dot(vWorld.xz, normalize(vec2(-n.z, n.x) + vec2(1e-5))), vWorld.y);
    float fade = clamp(1.0 - dist / 400.0, 0.0, 1.0);
    if (pattern == 1) {  // asphalt with lane markings along the longer side
        vec3 c = base * (0.85 + 0.3 * fbm(top * 1.7) * fade);
        if (up) {
            bool alongZ = vScale.z >= vScale.x;
            vec2 lp = alongZ ? vLocal.xz : vLocal.zx;
            float halfWidth = (alongZ ? vScale.x : vScale.z) * 0.5;
            float line = 0.0;
            if (halfWidth > 2.5) {
                line = step(abs(lp.x), 0.1) * step(0.5, fract(lp.y / 6.0));
                line += step(abs(abs(lp.x) - (halfWidth - 0.4)), 0.1);
            }
            c = mix(c, vec3(0.92, 0.9, 0.8), clamp(line, 0.0, 1.0) * fade);
            rough = 0.95;
        }
        return c;
    }
    if (pattern == 2) {  // grass
        float g = fbm(top * 0.35) * 0.6 + fbm(top * 3.0) * 0.4 * fade;
        return base * (0.75 + 0.5 * g);
    }
    if (pattern == 3) {  // concrete slabs
        vec2 p = up ? top : face;
        vec2 cell = fract(p / 4.0);
        float joint = step(cell.x, 0.015) + step(cell.y, 0.015);
        return base * (0.9 + 0.15 * fbm(p * 2.0) * fade) * (1.0 - 0.25 * clamp(joint, 0.0, 1.0) * fade);
    }
    if (pattern == 4) {  // brick
        vec2 p = wall ? face : top;
        vec2 b = p / vec2(0.5, 0.17);
        b.x += 0.5 * mod(floor(b.y), 2.0);
        vec2 f = fract(b);
        float mortar = step(f.x, 0.06) + step(f.y, 0.12);
        vec3 brick = base * (0.8 + 0.35 * hash(floor(b)));
        return mix(brick, vec3(0.75, 0.72, 0.66), clamp(mortar, 0.0, 1.0) * fade);
    }
    if (pattern == 5) {  // a facade with windows on every floor
        if (!wall) return base * 0.8;
        vec2 cell = fract(face / vec2(3.0, 3.2));
        float window = step(0.2, cell.x) * step(cell.x, 0.8) * step(0.3, cell.y) * step(cell.y, 0.85);
        vec3 glass = vec3(0.35, 0.45, 0.55) + 0.25 * hash(floor(face / vec2(3.0, 3.2)));
        if (window > 0.5) rough = 0.15;
        return mix(base, glass, window * fade);
    }
    if (pattern == 6) {  // painted line or kerb
        return base;
    }
    if (pattern == 7) {  // water
        float w = fbm(top * 0.4 + vec2(vParams.y, vParams.z));
        rough = 0.1;
        return base * (0.8 + 0.4 * w);
    }
    return base;
}

float shadowAt(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowTexel * (1.5 + 2.0 * (1.0 - max(dot(n, uSunDir), 0.0)));
    // Four filtered taps (each a 2 x 2 comparison) soften the edge over about three texels.
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2((i & 1) == 0 ? -0.75 : 0.75, (i & 2) == 0 ? -0.75 : 0.75) * uShadowTexel;
        lit += texture(uShadowMap, vec3(p.xy + o, p.z - bias));
    }
    return lit * 0.25;
}

// The headlights' and lamps' light on a surface. The diffuse term is softened
// (its square root) so a road lit at a glancing angle from a metre up still
// reads as a lit patch, as it does to the eye.
vec3 localLight(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l = uLightPos[i].xyz - vWorld;
        float d = length(l);
        float range = uLightPos[i].w;
        if (d >= range) continue;
        l /= max(d, 1e-4);
        float fade = 1.0 - (d * d) / (range * range);
        float cone = 1.0;
        if (uLightDir[i].w > -1.0) {
            float c = dot(-l, uLightDir[i].xyz);
            cone = smoothstep(uLightDir[i].w, uLightDir[i].w + 0.08, c);
        }
        sum += uLightColor[i] * (fade * fade * cone * sqrt(max(dot(n, l), 0.0)));
    }
    return sum;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    // Parts are drawn from both sides (a sign, a thin panel): the side seen faces the eye.
    if (dot(n, v) < 0.0) n = -n;
    float rough = uRoughness;
    vec3 albedo = surface(vColor.rgb, int(vParams.x + 0.5), n, dist, rough);
    float sun = max(dot(n, uSunDir), 0.0) * shadowAt(n);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(uSunDir + v);
    float shininess = mix(200.0, 6.0, rough);
    float specular = pow(max(dot(n, h), 0.0), shininess) * (1.0 - rough) * 0.6 * sun;
    vec3 colour = albedo * (ambient * 0.7 + uSunColor * sun + localLight(n)) +
                  mix(vec3(specular), albedo * specular, uMetallic);
    vec3 glow = uEmissive;
    if (uLightRole == 2) glow *= 0.25 + 0.75 * clamp(vParams.w, 0.0, 1.0);
    if (uLightRole == 0) glow += albedo * clamp(vParams.w, 0.0, 1.0);
    colour += glow;
    if (uFogDistance > 0.0) {
        float f = 1.0 - exp(-pow(dist / uFogDistance, 2.0));
        colour = mix(colour, uFogColor, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(colour, vColor.a);
}
)";

// Locations 0 and 2 to 5 mean the same here as in the mesh vertex stage, so renumbering one means
// renumbering the other; the normal, colour and material values are left out because depth does
// not need them. When this fills the shadow map, uViewProj has to hold the matrix the mesh stage
// gets as uLightViewProj, or shadowAt would compare a point with the depth of some other spot.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0); }
)";

// The empty main is enough: the rasteriser writes depth from gl_Position, and with no colour
// output the target needs no colour attachment. Nothing is discarded and alpha is not read, so a
// see-through instance drawn with this pair leaves the same depth as a solid one.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// A triangle over the whole screen; the view direction comes from the inverse view-projection.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float up = dir.y;
    vec3 sky = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6));
    vec3 colour = up >= 0.0 ? sky : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDir), 0.0);
    colour += uSunColor * vec3(1.0, 0.96, 0.83) * (pow(s, 800.0) * 4.0 + pow(s, 12.0) * 0.15);
    fragColor = vec4(colour, 1.0);
}
)";

// Per instance: centre and size (xyz, w), colour; the quad faces the camera.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentre;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = aCentre.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentre.w;
    vUv = aCorner * 2.0;
    vColor = aColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Corners at plus and minus 0.5 become vUv from -1 to 1, which makes the size the full width of
// the disc. r is the squared distance from the centre, so no square root is needed: halfway out r
// is 0.25 and 75% of the alpha is left, falling to zero at the rim. The soft edge shows only with
// blending on; the discard also keeps the quad's corners from writing depth.
const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = dot(vUv, vUv);
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r));
}
)";

// Positions arrive in world space with no model matrix, so the ribbon's width and any turn towards
// the camera must already be in the vertices. Location 1 holds a colour here but a normal in the
// mesh layout, so the two cannot share a vertex array.
const char* const kRibbonVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The colour is interpolated between the vertices, so a fade along or across a ribbon comes from
// their alpha and needs blending to show. No light or fog is applied, which keeps a ribbon equally
// bright at any distance.
const char* const kRibbonFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A textured rectangle in pixels of the window (the minimap in its frame).
const char* const kBlitVertex = R"(#version 330 core
uniform vec4 uRect;  // x, y, width, height in normalised device units
out vec2 vUv;
void main() {
    vec2 c = vec2(gl_VertexID & 1, (gl_VertexID >> 1) & 1);
    vUv = c;
    gl_Position = vec4(uRect.xy + c * uRect.zw, 0.0, 1.0);
}
)";

// Vertex ids 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), an order that fills the
// rectangle only as a triangle strip. vUv.y is 0 at the uRect.y edge, matching GL's bottom row
// first, so a positive height shows the texture upright. The rim takes the outer 2% on each side,
// 4 pixels of a map 200 wide, and is measured per axis, so it is thicker along the longer side of
// an oblong. Alpha is forced to 1, so the texture's own alpha has no effect.
const char* const kBlitFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec2 d = abs(vUv - 0.5) * 2.0;
    vec3 c = texture(uTexture, vUv).rgb;
    // A thin dark rim so the map reads as a framed picture.
    float rim = step(0.96, max(d.x, d.y));
    fragColor = vec4(mix(c, vec3(0.08), rim), 1.0);
}
)";

}  // namespace korveld::window::shaders
