import type * as THREE from 'three';

export const WARM_UP_COMPILE_LIMIT_MS = 3000;
export const TEXTURES_PER_FRAME = 2;

/** What a warm-up pass needs of the engine and the page. */
export interface WarmUpHost {
  compile(): Promise<unknown>;
  texturesToUpload(): THREE.Texture[];
  upload(texture: THREE.Texture): void;
  nextFrame(): Promise<void>;
  wait(ms: number): { done: Promise<void>; cancel(): void };
  isDisposed(): boolean;
  warn(line: string, error: unknown): void;
}

/**
 * Compiles the scene's shaders and uploads its textures ahead of their first
 * draw. Requests made in one task give one pass; passes run one after another,
 * and drawing is suspended while one runs.
 */
export class ShaderWarmUp {
  /** The pass in progress or queued last, or null. */
  prechauffage: Promise<void> | null = null;
  prechauffageDemande = false;
  /** Passes running; the loop draws only at 0. */
  rendusSuspendus = 0;
  readonly #host: WarmUpHost;

  constructor(host: WarmUpHost) {
    this.#host = host;
  }

  demanderPrechauffage(): void {
    if (this.prechauffageDemande || this.#host.isDisposed()) return;
    this.prechauffageDemande = true;
    queueMicrotask(() => {
      this.prechauffageDemande = false;
      void this.prechauffer();
    });
  }

  /** Runs a pass after any already queued; never rejects. */
  prechauffer(): Promise<void> {
    const pass = (this.prechauffage ?? Promise.resolve()).catch(() => {}).then(() => this.#passe());
    this.prechauffage = pass;
    void pass.finally(() => {
      if (this.prechauffage === pass) this.prechauffage = null;
    });
    return pass;
  }

  async #passe(): Promise<void> {
    const host = this.#host;
    if (host.isDisposed()) return;
    this.rendusSuspendus += 1;
    try {
      const limit = host.wait(WARM_UP_COMPILE_LIMIT_MS);
      try {
        await Promise.race([host.compile(), limit.done]);
      } catch (error) {
        host.warn('Shader warm-up failed -- the scene will compile on first draw.', error);
      } finally {
        limit.cancel();
      }
      const textures = host.texturesToUpload();
      for (let i = 0; i < textures.length; i += TEXTURES_PER_FRAME) {
        await host.nextFrame();
        if (host.isDisposed()) return;
        // A texture whose layer went meanwhile is disposed: uploading it would bring it back for good.
        const wanted = new Set(host.texturesToUpload());
        for (const texture of textures.slice(i, i + TEXTURES_PER_FRAME)) if (wanted.has(texture)) host.upload(texture);
      }
    } catch (error) {
      host.warn('Shader warm-up failed -- the scene will compile on first draw.', error);
    } finally {
      this.rendusSuspendus -= 1;
    }
  }
}
