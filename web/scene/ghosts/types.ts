import type * as THREE from 'three';

// Types the ghost pass's steps share, kept apart so the steps import one another one way only.

export interface ScreenView {
  camera: THREE.PerspectiveCamera;
  width: number;
  height: number;
  offset: { x: number; y: number };
}
