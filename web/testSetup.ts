import { configure } from '@testing-library/dom';

// The suites run beside the native and end-to-end ones; a lazy screen or a parse that takes 50 ms
// alone can take seconds there, so the queries that wait give it room (they return as soon as it holds).
configure({ asyncUtilTimeout: 10_000 });
