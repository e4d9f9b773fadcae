// OpenGL state driven by GS registers: primitive attributes, fog, blending,
// the alpha and depth tests, texture wrap and filters. Every function does
// nothing while no context is current, so the register file can be driven
// without OpenGL (tests of the pure parts).
#pragma once

#include "plugins/gs/gs_registers.h"

// GSopen, once the context is current: the optional entry points and the
// initial state.
void GlLoadOptionalEntryPoints();
void GlInitialState();

void GlApplyPrimitiveAttributes(const PrimAttributes& prim);
void GlEnableFog(float density);
void GlSetFogColour(const float* rgba);
void GlApplyBlend(const AlphaReg& alpha);
void GlForgetBlend();  // the next ALPHA write applies even if repeated
void GlApplyAlphaTest(const TestReg& test);
void GlApplyDepthTest(const TestReg& test);
void GlSetTextureWrap(const ClampReg& clamp);
void GlSetTextureFilters(const Tex1Reg& tex1);
void GlDitherOff();
// After pixel drawing and copying: alpha test and depth test from the current
// TEST, blending when PRIM.ABE and the blending setting are both on.
void GlRestoreTestsAndBlending();
// Polygon mode from the wireframe setting.
void GlApplyPolygonMode();
