// The bare scene manager an opening's baseline draws the same mesh with.
export { SceneManager } from '../../web/scene/index';
