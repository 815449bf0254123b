#include "apps/window/SceneDraw.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <vector>

namespace korveld::window {
namespace {

// The sky behind everything, linear RGB.
constexpr float kSky[4] = {0.53f, 0.72f, 0.90f, 1.0f};

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = uNormal * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
}
)";

// One light from above and to the side, plus ambient so shaded faces still read.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
uniform int uLit;
out vec4 fragColor;
void main() {
    float light = 1.0;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        light = 0.45 + 0.55 * max(dot(n, normalize(vec3(0.4, 1.0, 0.3))), 0.0);
    }
    fragColor = vec4(vColor.rgb * light, vColor.a);
}
)";

struct LineVertex {
    float x, y, z;
    float r, g, b, a;
};

// A unit cube centred on the origin: 6 faces of 2 triangles, position and normal.
std::vector<float> CubeVertices() {
    std::vector<float> out;
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        glm::vec3 normal(n[0], n[1], n[2]);
        // Two axes across the face, chosen so the triangles wind counter-clockwise seen from outside.
        glm::vec3 u = glm::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(normal, u);
        glm::vec3 c = normal * 0.5f;
        glm::vec3 corners[4] = {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                                c - u * 0.5f + v * 0.5f};
        if (glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) < 0)
            std::swap(corners[1], corners[3]);
        for (int i : {0, 1, 2, 0, 2, 3}) {
            out.insert(out.end(), {corners[i].x, corners[i].y, corners[i].z, normal.x, normal.y, normal.z});
        }
    }
    return out;
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

SceneDraw::SceneDraw() {
    program_ = BuildProgram(kVertex, kFragment, "scene");
    if (!program_) return;
    viewProjLoc_ = glGetUniformLocation(program_, "uViewProj");
    modelLoc_ = glGetUniformLocation(program_, "uModel");
    normalLoc_ = glGetUniformLocation(program_, "uNormal");
    litLoc_ = glGetUniformLocation(program_, "uLit");

    std::vector<float> cube = CubeVertices();
    glGenVertexArrays(1, &boxVao_);
    glGenBuffers(1, &boxVbo_);
    glBindVertexArray(boxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, boxVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

SceneDraw::~SceneDraw() {
    glDeleteBuffers(1, &boxVbo_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &boxVao_);
    glDeleteVertexArrays(1, &lineVao_);
    if (program_) glDeleteProgram(program_);
}

void SceneDraw::Draw(int width, int height) {
    boxes_ = 0;
    glViewport(0, 0, width, height);
    glClearColor(kSky[0], kSky[1], kSky[2], kSky[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera* camera = Camera::main();
    if (!program_ || !camera || !World::CurrentOrNull()) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glm::mat4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, glm::value_ptr(viewProj));

    glUniform1i(litLoc_, 1);
    glBindVertexArray(boxVao_);
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !camera->Shows(r->gameObject().layer)) continue;
        glm::mat4 model = r->transform().localToWorldMatrix() * glm::translate(glm::mat4(1), r->boundsCenter) *
                          glm::scale(glm::mat4(1), r->boundsSize);
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        // A flat box (a road, a plane) has a zero axis; its normal matrix is then unusable.
        if (!std::isfinite(normal[0][0])) normal = glm::mat3(r->transform().localToWorldMatrix());
        Color c = r->sharedMaterial ? r->material()->color() : Color::White();
        glUniformMatrix4fv(modelLoc_, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(normalLoc_, 1, GL_FALSE, glm::value_ptr(normal));
        glVertexAttrib4f(2, c.r, c.g, c.b, c.a);
        glDrawArrays(GL_TRIANGLES, 0, 36);
        ++boxes_;
    }

    glUniform1i(litLoc_, 0);
    glBindVertexArray(lineVao_);
    glVertexAttrib3f(1, 0, 1, 0);
    std::vector<LineVertex> vertices;
    for (LineRenderer* line : FindObjectsOfType<LineRenderer>()) {
        const auto& points = line->GetPositions();
        if (!line->isActiveAndEnabled() || points.size() < 2 || !camera->Shows(line->gameObject().layer)) continue;
        glm::mat4 model = line->useWorldSpace ? glm::mat4(1) : line->transform().localToWorldMatrix();
        vertices.clear();
        size_t count = points.size() + (line->loop ? 1 : 0);
        for (size_t i = 0; i < count; ++i) {
            const Vector3& p = points[i % points.size()];
            Color c = Lerp(line->startColor, line->endColor, static_cast<float>(i) / static_cast<float>(count - 1));
            vertices.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a});
        }
        glUniformMatrix4fv(modelLoc_, 1, GL_FALSE, glm::value_ptr(model));
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LineVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(vertices.size()));
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace korveld::window
