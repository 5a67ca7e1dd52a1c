import { describe, expect, it } from 'vitest';
import { isMonitoringDemo, MONITORING_DEMO_DESCRIPTION, MONITORING_DEMO_NAME } from './monitoringDemo';

describe('isMonitoringDemo', () => {
  it.each([
    ['the demo', { name: MONITORING_DEMO_NAME, description: MONITORING_DEMO_DESCRIPTION }, true],
    ['a renamed copy', { name: `${MONITORING_DEMO_NAME} copy`, description: MONITORING_DEMO_DESCRIPTION }, false],
    ['the name with another description', { name: MONITORING_DEMO_NAME, description: '' }, false],
    ['the name in other case', { name: MONITORING_DEMO_NAME.toLowerCase(), description: MONITORING_DEMO_DESCRIPTION }, false],
    ['trailing space in the description', { name: MONITORING_DEMO_NAME, description: `${MONITORING_DEMO_DESCRIPTION} ` }, false],
    ['no project', null, false],
  ])('%s: %s', (_, project, expected) => {
    expect(isMonitoringDemo(project)).toBe(expected);
  });
});
