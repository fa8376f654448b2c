#pragma once

#include <string>

// The browser's WebGL 2 is GLES 3.0, whose header names the same calls; the desktop's is the core
// profile's.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

namespace engine::gl {

// The calls the renderer makes, all of them in both OpenGL 3.3 core and GLES 3.0 (WebGL 2),
// fetched once from the context's loader rather than linked, so the same renderer runs on a
// desktop's libGL, on Mesa's EGL without a display and on a browser's WebGL 2.
// clang-format off
#define GRAVELIGHT_GL_FUNCTIONS(GL)                                                           \
    GL(PFNGLGETSTRINGPROC, GetString) GL(PFNGLGETERRORPROC, GetError)                         \
    GL(PFNGLCLEARCOLORPROC, ClearColor) GL(PFNGLCLEARPROC, Clear)                             \
    GL(PFNGLVIEWPORTPROC, Viewport) GL(PFNGLENABLEPROC, Enable) GL(PFNGLDISABLEPROC, Disable)  \
    GL(PFNGLBLENDFUNCPROC, BlendFunc) GL(PFNGLDEPTHMASKPROC, DepthMask)                       \
    GL(PFNGLCREATESHADERPROC, CreateShader) GL(PFNGLSHADERSOURCEPROC, ShaderSource)           \
    GL(PFNGLCOMPILESHADERPROC, CompileShader) GL(PFNGLGETSHADERIVPROC, GetShaderiv)           \
    GL(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) GL(PFNGLDELETESHADERPROC, DeleteShader)   \
    GL(PFNGLCREATEPROGRAMPROC, CreateProgram) GL(PFNGLATTACHSHADERPROC, AttachShader)         \
    GL(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                       \
    GL(PFNGLLINKPROGRAMPROC, LinkProgram) GL(PFNGLGETPROGRAMIVPROC, GetProgramiv)             \
    GL(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog) GL(PFNGLDELETEPROGRAMPROC, DeleteProgram) \
    GL(PFNGLUSEPROGRAMPROC, UseProgram) GL(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)   \
    GL(PFNGLUNIFORM1IPROC, Uniform1i) GL(PFNGLUNIFORM1FPROC, Uniform1f)                       \
    GL(PFNGLUNIFORM2FPROC, Uniform2f) GL(PFNGLUNIFORM3FVPROC, Uniform3fv)                     \
    GL(PFNGLUNIFORM1FVPROC, Uniform1fv)                                                       \
    GL(PFNGLUNIFORM4FVPROC, Uniform4fv) GL(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)       \
    GL(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) GL(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) \
    GL(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) GL(PFNGLGENBUFFERSPROC, GenBuffers)   \
    GL(PFNGLBINDBUFFERPROC, BindBuffer) GL(PFNGLBUFFERDATAPROC, BufferData)                   \
    GL(PFNGLBUFFERSUBDATAPROC, BufferSubData) GL(PFNGLDELETEBUFFERSPROC, DeleteBuffers)       \
    GL(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                     \
    GL(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                             \
    GL(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                     \
    GL(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                               \
    GL(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                 \
    GL(PFNGLDRAWARRAYSPROC, DrawArrays) GL(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced) \
    GL(PFNGLGENTEXTURESPROC, GenTextures) GL(PFNGLBINDTEXTUREPROC, BindTexture)               \
    GL(PFNGLTEXIMAGE2DPROC, TexImage2D) GL(PFNGLTEXPARAMETERIPROC, TexParameteri)             \
    GL(PFNGLDELETETEXTURESPROC, DeleteTextures) GL(PFNGLACTIVETEXTUREPROC, ActiveTexture)     \
    GL(PFNGLPIXELSTOREIPROC, PixelStorei) GL(PFNGLREADPIXELSPROC, ReadPixels)                 \
    GL(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                               \
    GL(PFNGLFINISHPROC, Finish) GL(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    GL(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) GL(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) \
    GL(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                       \
    GL(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                   \
    GL(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                               \
    GL(PFNGLDRAWBUFFERSPROC, DrawBuffers) GL(PFNGLREADBUFFERPROC, ReadBuffer)                 \
    GL(PFNGLPOLYGONOFFSETPROC, PolygonOffset) GL(PFNGLCULLFACEPROC, CullFace)                 \
    GL(PFNGLFRONTFACEPROC, FrontFace) GL(PFNGLFLUSHPROC, Flush)
// clang-format on

#define GRAVELIGHT_GL_DECLARE(type, name) extern type name;
GRAVELIGHT_GL_FUNCTIONS(GRAVELIGHT_GL_DECLARE)
#undef GRAVELIGHT_GL_DECLARE

// What the window's context hands out for a function's name ("glClear").
using ProcLoader = void* (*)(const char* name);

// Fetches every call; false, with the first missing one named in `error`, when the context
// lacks one. Notes the context's dialect too.
bool load(ProcLoader loader, std::string& error);

// The shading language the current context takes: desktop GLSL 3.30 core, or GLSL ES 3.00
// (GLES 3.0 and WebGL 2). The shaders are written once in what both share.
enum class Dialect { Core330, Es300 };
Dialect dialect();
// The dialect a context's GL_VERSION string ("OpenGL ES 3.0 ...", "4.5 (Core Profile) Mesa")
// speaks.
Dialect dialectOf(const char* version);
// The lines a shader of `stage` (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) starts with in
// `dialect`: the version, and in ES the precision the desktop takes for granted.
const char* shaderPreamble(Dialect dialect, GLenum stage);

// Vertex attribute `index` of the bound vertex array: `floats` floats at `offset` floats into
// records of `stride` floats of the bound buffer, once a vertex or, `perInstance`, once an
// instance.
void floatAttribute(GLuint index, int floats, int stride, int offset, bool perInstance = false);

}  // namespace engine::gl
