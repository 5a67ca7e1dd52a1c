// With a logarithmic depth buffer the fragment shader writes the depth, so
// polygon offset never reaches it: surfaces that lie on the terrain pull their
// written depth towards the camera here instead. In log depth a fixed step is
// a fixed fraction of the distance (about 1e-4 of it for this bias), enough to
// beat coarse terrain triangles seen from kilometres away.

export const LOG_DEPTH_BIAS = 4e-5;

export const DEPTH_BIAS_FRAGMENT = /* glsl */ `
#if defined( USE_LOGARITHMIC_DEPTH_BUFFER )
  gl_FragDepth = max(gl_FragDepth - depthBias, 0.0);
#endif
`;

/** Adds the bias to a shader whose fragment stage includes three's log-depth chunk. */
export function biasWrittenDepth(shader: { uniforms: Record<string, { value: unknown }>; fragmentShader: string }, bias = LOG_DEPTH_BIAS): void {
  shader.uniforms.depthBias = { value: bias };
  shader.fragmentShader = `uniform float depthBias;\n${shader.fragmentShader.replace(
    '#include <logdepthbuf_fragment>',
    `#include <logdepthbuf_fragment>\n${DEPTH_BIAS_FRAGMENT}`,
  )}`;
}
