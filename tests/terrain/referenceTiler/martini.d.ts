declare module '@mapbox/martini' {
  export interface MartiniMesh {
    /** (column, row) sample pairs */
    vertices: Uint16Array;
    /** index triples */
    triangles: Uint32Array;
  }
  export interface MartiniTile {
    getMesh(maxError?: number): MartiniMesh;
  }
  export default class Martini {
    constructor(gridSize?: number);
    createTile(terrain: Float32Array): MartiniTile;
  }
}
