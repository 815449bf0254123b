// A GL that draws nothing: every entry point the world renderer calls,
// answering as a driver that accepts everything (names handed out, shaders
// compiled, no GPU time). The render benchmark links it in place of the GL
// library, so it times the renderer's own CPU work (culling, detail levels,
// batching, lights, filling the instance buffers, setting up the draws) apart
// from a driver's. Buffer data is still copied once, as any driver must.
#include "apps/window/Gl.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Programs, shaders, buffers, textures, queries, framebuffers, renderbuffers and vertex arrays
// draw their names from this one counter. It is incremented before use, so the first name is 1: GL
// keeps 0 for "no object", and a create call returning 0 means failure. The increment is not
// atomic, so the calls that hand out names must come from one thread at a time.
GLuint nextName = 0;
// Shared destination of the buffer uploads. It grows to the largest one seen and never shrinks, so
// repeated frames of the same size allocate nothing here.
std::vector<unsigned char> sink;

// Stands in for a driver's copy of uploaded data. A null pointer, which glBufferData takes to mean
// "reserve storage only", costs nothing, so reserving with null and then filling through
// glBufferSubData copies the bytes once, not twice.
void Copy(const void* data, GLsizeiptr size) {
    // The size has to be tested before the casts below: a negative GLsizeiptr turned into size_t
    // would become a huge length.
    if (!data || size <= 0) return;
    // Uploads of 100, 40 and 300 bytes resize to 100, leave the vector alone, then resize to 300.
    // Growing also zero-fills the new bytes, so the first large upload costs more than later ones;
    // drawing once before the timed loop keeps that out of the figures.
    if (sink.size() < static_cast<size_t>(size)) sink.resize(static_cast<size_t>(size));
    std::memcpy(sink.data(), data, static_cast<size_t>(size));
}

}  // namespace

extern "C" {

// C linkage and APIENTRY must match the declarations in the GL header, because the renderer's
// calls are bound to these definitions by symbol name. The empty bodies record no state, so a
// wrong binding or a missing enable has no effect here.
void APIENTRY glActiveTexture([[maybe_unused]] GLenum texture) {}
void APIENTRY glAttachShader([[maybe_unused]] GLuint program, [[maybe_unused]] GLuint shader) {}
void APIENTRY glBeginQuery([[maybe_unused]] GLenum target, [[maybe_unused]] GLuint id) {}
void APIENTRY glBindBuffer([[maybe_unused]] GLenum target, [[maybe_unused]] GLuint buffer) {}
void APIENTRY glBindFramebuffer([[maybe_unused]] GLenum target, [[maybe_unused]] GLuint framebuffer) {}
void APIENTRY glBindRenderbuffer([[maybe_unused]] GLenum target, [[maybe_unused]] GLuint renderbuffer) {}
void APIENTRY glBindTexture([[maybe_unused]] GLenum target, [[maybe_unused]] GLuint texture) {}
void APIENTRY glBindVertexArray([[maybe_unused]] GLuint array) {}
void APIENTRY glBlendFunc([[maybe_unused]] GLenum sfactor, [[maybe_unused]] GLenum dfactor) {}
void APIENTRY glBlitFramebuffer([[maybe_unused]] GLint srcX0, [[maybe_unused]] GLint srcY0, [[maybe_unused]] GLint srcX1, [[maybe_unused]] GLint srcY1, [[maybe_unused]] GLint dstX0, [[maybe_unused]] GLint dstY0, [[maybe_unused]] GLint dstX1, [[maybe_unused]] GLint dstY1, [[maybe_unused]] GLbitfield mask, [[maybe_unused]] GLenum filter) {}
// The size is not remembered for the buffer, so later writes are not checked against it.
void APIENTRY glBufferData([[maybe_unused]] GLenum target, GLsizeiptr size, const void *data, [[maybe_unused]] GLenum usage) {
    Copy(data, size);
}
// The offset is ignored and each write lands at the start of the sink: the cost depends on the
// size alone, and the bytes of earlier writes may be overwritten.
void APIENTRY glBufferSubData([[maybe_unused]] GLenum target, [[maybe_unused]] GLintptr offset, GLsizeiptr size, const void *data) {
    Copy(data, size);
}
void APIENTRY glClear([[maybe_unused]] GLbitfield mask) {}
void APIENTRY glClearColor([[maybe_unused]] GLfloat red, [[maybe_unused]] GLfloat green, [[maybe_unused]] GLfloat blue, [[maybe_unused]] GLfloat alpha) {}
void APIENTRY glCompileShader([[maybe_unused]] GLuint shader) {}
GLuint APIENTRY glCreateProgram(void) {
    return ++nextName;
}
// Shaders and programs share one name space in real GL too, so a shader never gets a program's
// name.
GLuint APIENTRY glCreateShader([[maybe_unused]] GLenum type) {
    return ++nextName;
}
// Deleted names are not returned to the counter, so a later glGen call does not hand them out
// again.
void APIENTRY glDeleteBuffers([[maybe_unused]] GLsizei n, [[maybe_unused]] const GLuint *buffers) {}
void APIENTRY glDeleteFramebuffers([[maybe_unused]] GLsizei n, [[maybe_unused]] const GLuint *framebuffers) {}
void APIENTRY glDeleteProgram([[maybe_unused]] GLuint program) {}
void APIENTRY glDeleteQueries([[maybe_unused]] GLsizei n, [[maybe_unused]] const GLuint *ids) {}
void APIENTRY glDeleteRenderbuffers([[maybe_unused]] GLsizei n, [[maybe_unused]] const GLuint *renderbuffers) {}
void APIENTRY glDeleteShader([[maybe_unused]] GLuint shader) {}
void APIENTRY glDeleteTextures([[maybe_unused]] GLsizei n, [[maybe_unused]] const GLuint *textures) {}
void APIENTRY glDeleteVertexArrays([[maybe_unused]] GLsizei n, [[maybe_unused]] const GLuint *arrays) {}
void APIENTRY glDepthFunc([[maybe_unused]] GLenum func) {}
void APIENTRY glDepthMask([[maybe_unused]] GLboolean flag) {}
void APIENTRY glDisable([[maybe_unused]] GLenum cap) {}
void APIENTRY glDrawArrays([[maybe_unused]] GLenum mode, [[maybe_unused]] GLint first, [[maybe_unused]] GLsizei count) {}
void APIENTRY glDrawArraysInstanced([[maybe_unused]] GLenum mode, [[maybe_unused]] GLint first, [[maybe_unused]] GLsizei count, [[maybe_unused]] GLsizei instancecount) {}
void APIENTRY glDrawBuffer([[maybe_unused]] GLenum buf) {}
// The indices argument is never dereferenced, so a null pointer or a byte offset into a bound
// buffer is equally fine. The counts are not read either: a draw costs the same for one triangle
// as for a million.
void APIENTRY glDrawElementsInstanced([[maybe_unused]] GLenum mode, [[maybe_unused]] GLsizei count, [[maybe_unused]] GLenum type, [[maybe_unused]] const void *indices, [[maybe_unused]] GLsizei instancecount) {}
void APIENTRY glEnable([[maybe_unused]] GLenum cap) {}
void APIENTRY glEnableVertexAttribArray([[maybe_unused]] GLuint index) {}
void APIENTRY glEndQuery([[maybe_unused]] GLenum target) {}
void APIENTRY glFramebufferRenderbuffer([[maybe_unused]] GLenum target, [[maybe_unused]] GLenum attachment, [[maybe_unused]] GLenum renderbuffertarget, [[maybe_unused]] GLuint renderbuffer) {}
void APIENTRY glFramebufferTexture2D([[maybe_unused]] GLenum target, [[maybe_unused]] GLenum attachment, [[maybe_unused]] GLenum textarget, [[maybe_unused]] GLuint texture, [[maybe_unused]] GLint level) {}
// Hands out consecutive names: with the counter at 4 and n = 3 the array receives 5, 6 and 7. The
// array needs room for n entries; an n of zero or less writes nothing. The other glGen functions
// work the same way.
void APIENTRY glGenBuffers(GLsizei n, GLuint *buffers) {
    for (GLsizei i = 0; i < n; ++i) buffers[i] = ++nextName;
}
void APIENTRY glGenFramebuffers(GLsizei n, GLuint *framebuffers) {
    for (GLsizei i = 0; i < n; ++i) framebuffers[i] = ++nextName;
}
void APIENTRY glGenQueries(GLsizei n, GLuint *ids) {
    for (GLsizei i = 0; i < n; ++i) ids[i] = ++nextName;
}
void APIENTRY glGenRenderbuffers(GLsizei n, GLuint *renderbuffers) {
    for (GLsizei i = 0; i < n; ++i) renderbuffers[i] = ++nextName;
}
void APIENTRY glGenTextures(GLsizei n, GLuint *textures) {
    for (GLsizei i = 0; i < n; ++i) textures[i] = ++nextName;
}
void APIENTRY glGenVertexArrays(GLsizei n, GLuint *arrays) {
    for (GLsizei i = 0; i < n; ++i) arrays[i] = ++nextName;
}
// The log is an empty, terminated string. With a bufSize of 0 infoLog is not touched and may be
// null; length is optional and excludes the terminator.
void APIENTRY glGetProgramInfoLog([[maybe_unused]] GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
    if (bufSize > 0) *infoLog = 0;
    if (length) *length = 0;
}
// The same 1 answers every pname: a link status reads as success, and a log length as 1, which
// fits an empty log with its terminator.
void APIENTRY glGetProgramiv([[maybe_unused]] GLuint program, [[maybe_unused]] GLenum pname, GLint *params) {
    *params = GL_TRUE;
}
// A time result reads as 0 ns, and an availability query gets 0 as well, which is GL_FALSE.
void APIENTRY glGetQueryObjectui64v([[maybe_unused]] GLuint id, [[maybe_unused]] GLenum pname, GLuint64 *params) {
    *params = 0;
}
void APIENTRY glGetShaderInfoLog([[maybe_unused]] GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
    if (bufSize > 0) *infoLog = 0;
    if (length) *length = 0;
}
void APIENTRY glGetShaderiv([[maybe_unused]] GLuint shader, [[maybe_unused]] GLenum pname, GLint *params) {
    *params = GL_TRUE;
}
// 0 is a valid location, whereas -1 would mean "no such uniform" and could lead a caller to skip
// its setup. All names share it, which is harmless as the glUniform functions store nothing.
GLint APIENTRY glGetUniformLocation([[maybe_unused]] GLuint program, [[maybe_unused]] const GLchar *name) {
    return 0;
}
void APIENTRY glLinkProgram([[maybe_unused]] GLuint program) {}
void APIENTRY glPolygonOffset([[maybe_unused]] GLfloat factor, [[maybe_unused]] GLfloat units) {}
void APIENTRY glReadBuffer([[maybe_unused]] GLenum src) {}
void APIENTRY glRenderbufferStorage([[maybe_unused]] GLenum target, [[maybe_unused]] GLenum internalformat, [[maybe_unused]] GLsizei width, [[maybe_unused]] GLsizei height) {}
void APIENTRY glShaderSource([[maybe_unused]] GLuint shader, [[maybe_unused]] GLsizei count, [[maybe_unused]] const GLchar *const*string, [[maybe_unused]] const GLint *length) {}
// Unlike buffer data, pixels are not copied, so texture uploads add only the cost of the call.
void APIENTRY glTexImage2D([[maybe_unused]] GLenum target, [[maybe_unused]] GLint level, [[maybe_unused]] GLint internalformat, [[maybe_unused]] GLsizei width, [[maybe_unused]] GLsizei height, [[maybe_unused]] GLint border, [[maybe_unused]] GLenum format, [[maybe_unused]] GLenum type, [[maybe_unused]] const void *pixels) {}
void APIENTRY glTexParameteri([[maybe_unused]] GLenum target, [[maybe_unused]] GLenum pname, [[maybe_unused]] GLint param) {}
void APIENTRY glUniform1f([[maybe_unused]] GLint location, [[maybe_unused]] GLfloat v0) {}
void APIENTRY glUniform1i([[maybe_unused]] GLint location, [[maybe_unused]] GLint v0) {}
void APIENTRY glUniform3f([[maybe_unused]] GLint location, [[maybe_unused]] GLfloat v0, [[maybe_unused]] GLfloat v1, [[maybe_unused]] GLfloat v2) {}
void APIENTRY glUniform3fv([[maybe_unused]] GLint location, [[maybe_unused]] GLsizei count, [[maybe_unused]] const GLfloat *value) {}
void APIENTRY glUniform4f([[maybe_unused]] GLint location, [[maybe_unused]] GLfloat v0, [[maybe_unused]] GLfloat v1, [[maybe_unused]] GLfloat v2, [[maybe_unused]] GLfloat v3) {}
void APIENTRY glUniform4fv([[maybe_unused]] GLint location, [[maybe_unused]] GLsizei count, [[maybe_unused]] const GLfloat *value) {}
// The matrices are not read, so the caller's work of computing them is measured but no copy of
// them.
void APIENTRY glUniformMatrix4fv([[maybe_unused]] GLint location, [[maybe_unused]] GLsizei count, [[maybe_unused]] GLboolean transpose, [[maybe_unused]] const GLfloat *value) {}
void APIENTRY glUseProgram([[maybe_unused]] GLuint program) {}
void APIENTRY glVertexAttribDivisor([[maybe_unused]] GLuint index, [[maybe_unused]] GLuint divisor) {}
// As with indices, the pointer is usually a byte offset into the bound buffer and is never
// followed.
void APIENTRY glVertexAttribPointer([[maybe_unused]] GLuint index, [[maybe_unused]] GLint size, [[maybe_unused]] GLenum type, [[maybe_unused]] GLboolean normalized, [[maybe_unused]] GLsizei stride, [[maybe_unused]] const void *pointer) {}
void APIENTRY glViewport([[maybe_unused]] GLint x, [[maybe_unused]] GLint y, [[maybe_unused]] GLsizei width, [[maybe_unused]] GLsizei height) {}

}  // extern "C"
