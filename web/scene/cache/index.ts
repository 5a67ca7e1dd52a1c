export { RefCountedCache, DEFAULT_RELEASED_CAPACITY, type Disposable } from './refCountedCache';
